#pragma once
// Theory: keys, diatonic chords and the note choices that keep every loop of a preset
// consonant with every other one (all tonal parts follow one key and one progression).
// Pure functions and plain data; used by the styles and the renderers on any thread.

#include <array>
#include <string>
#include <vector>

namespace qv::soundgen {

enum class Mode { Major, Minor, Dorian };

struct Key {
  int tonic = 9;  // pitch class, 0 = C
  Mode mode = Mode::Minor;
  std::string name() const;  // "A minor"
};

// A diatonic chord: root pitch class and its tones as semitones above the root.
struct Chord {
  int degree = 0;  // scale degree 0..6
  int rootPc = 0;
  std::array<int, 4> tones{};  // root, third, fifth, seventh (semitones above the root)
  int ninth = 14;              // the diatonic ninth above the root
  std::string name() const;    // "Am7"
};

const std::array<int, 7>& scaleSteps(Mode mode);
Chord diatonicChord(const Key& key, int degree);
std::vector<Chord> progressionChords(const Key& key, const std::vector<int>& degrees);

// The lowest MIDI note with pitch class `pc` at or above `floor`.
int placeAbove(int pc, int floor);

// A chord-relative note token resolved to a MIDI note, for a chord whose root sits at `rootMidi`:
//   "0", "1", "2": root, third, fifth; "3" is the root an octave up, "4" the third, and so on;
//   negative indexes go down ("-1" is the fifth below the root);
//   "7": the seventh; "9": the ninth; "s<n>": n scale steps above the root (passing tones).
int resolveToken(const std::string& token, const Chord& chord, const Key& key, int rootMidi);

// Close voicing of the chord's root, third, fifth (and seventh) around `centre`, so chord
// changes move each voice by a step or two (smooth voice leading without bookkeeping).
std::vector<int> voiceChord(const Chord& chord, int centre, bool seventh, bool addNinth = false);

std::string pitchClassName(int pc);

}  // namespace qv::soundgen
