/*
 * Supplies the harmony: scales, the chords built on their degrees, and the MIDI notes that tokens
 * and chords turn into. A degree becomes a Chord holding a root pitch class and semitone offsets
 * above it; resolveToken then picks single notes from the chord, and voiceChord spreads it around
 * a centre. Pitch classes are wrapped into 0 to 11 where needed, so negative values are accepted.
 */
#include "tools/soundgen/music/Theory.h"

#include <algorithm>
#include <cstdlib>

namespace qv::soundgen {

namespace {
// In C++ the remainder of a negative number is not positive, so 12 is added before the second
// remainder: -3 becomes 9.
int mod12(int v) { return ((v % 12) + 12) % 12; }

const char* modeName(Mode m) {
  switch (m) {
    case Mode::Major:
      return "major";
    case Mode::Minor:
      return "minor";
    case Mode::Dorian:
      return "dorian";
  }
  return "minor";
}
}  // namespace

std::string pitchClassName(int pc) {
  static const char* names[12] = {"C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
  return names[mod12(pc)];
}

std::string Key::name() const { return pitchClassName(tonic) + " " + modeName(mode); }

const std::array<int, 7>& scaleSteps(Mode mode) {
  static const std::array<int, 7> major = {0, 2, 4, 5, 7, 9, 11};
  static const std::array<int, 7> minor = {0, 2, 3, 5, 7, 8, 10};
  static const std::array<int, 7> dorian = {0, 2, 3, 5, 7, 9, 10};
  switch (mode) {
    case Mode::Major:
      return major;
    case Mode::Minor:
      return minor;
    case Mode::Dorian:
      return dorian;
  }
  return minor;
}

Chord diatonicChord(const Key& key, int degree) {
  const auto& steps = scaleSteps(key.mode);
  const int d = ((degree % 7) + 7) % 7;
  // Gives the semitones from the chord's degree to the scale note k steps above it, adding 12 for
  // each octave passed. On degree 4 of major, k = 2, 4 and 6 give 4, 7 and 10: a dominant seventh
  // chord.
  auto stepAbove = [&](int k) {
    const int idx = d + k;
    return steps[static_cast<size_t>(idx % 7)] + 12 * (idx / 7) - steps[static_cast<size_t>(d)];
  };
  Chord c;
  c.degree = d;
  c.rootPc = mod12(key.tonic + steps[static_cast<size_t>(d)]);
  // Stacking scale thirds keeps every chord tone inside the key.
  c.tones = {0, stepAbove(2), stepAbove(4), stepAbove(6)};
  c.ninth = stepAbove(8);
  return c;
}

std::vector<Chord> progressionChords(const Key& key, const std::vector<int>& degrees) {
  std::vector<Chord> out;
  out.reserve(degrees.size());
  for (int d : degrees) {
    out.push_back(diatonicChord(key, d));
  }
  return out;
}

std::string Chord::name() const {
  std::string n = pitchClassName(rootPc);
  const bool minor = tones[1] == 3;
  const bool diminished = tones[2] == 6;
  // Tested first because a diminished chord also has a minor third and would otherwise be named as
  // a minor one.
  if (diminished) {
    return n + "dim";
  }
  if (minor) {
    n += "m";
  }
  return n + (tones[3] == 11 ? "maj7" : "7");
}

// Returns the lowest note of this pitch class at or above the floor, so the result lies within
// floor to floor + 11. For pitch class 7 and floor 62 that is 62 + 5 = 67.
int placeAbove(int pc, int floor) { return floor + mod12(pc - floor); }

int resolveToken(const std::string& token, const Chord& chord, const Key& key, int rootMidi) {
  if (token.empty()) {
    return rootMidi;
  }
  // An 's' token counts scale steps from the chord's root, so it can reach notes outside the
  // chord. In major on degree 4, "s3" lands on index 7: one octave up, scale note 0, which is 12 -
  // 7 = 5 semitones above the root.
  if (token[0] == 's') {
    const auto& steps = scaleSteps(key.mode);
    const int n = std::atoi(token.c_str() + 1);
    const int idx = chord.degree + n;
    // Integer division rounds towards zero, so negative indexes are shifted first: -1 gives octave
    // -1, not 0.
    const int oct = idx >= 0 ? idx / 7 : (idx - 6) / 7;
    const int wrapped = ((idx % 7) + 7) % 7;
    return rootMidi + steps[static_cast<size_t>(wrapped)] + 12 * oct -
           steps[static_cast<size_t>(chord.degree)];
  }
  // "7" and "9" name the seventh and ninth, so they must be caught before plain numbers are read
  // as triad positions.
  if (token == "7") {
    return rootMidi + chord.tones[3];
  }
  if (token == "9") {
    return rootMidi + chord.ninth;
  }
  // Plain numbers climb the triad, three to an octave: 4 is the third an octave up, and -1 is the
  // fifth below the root. Text without a number reads as 0, the root.
  const int k = std::atoi(token.c_str());
  const int oct = k >= 0 ? k / 3 : (k - 2) / 3;
  const int idx = ((k % 3) + 3) % 3;
  return rootMidi + chord.tones[static_cast<size_t>(idx)] + 12 * oct;
}

std::vector<int> voiceChord(const Chord& chord, int centre, bool seventh, bool addNinth) {
  std::vector<int> pcs = {chord.rootPc, chord.rootPc + chord.tones[1], chord.rootPc + chord.tones[2]};
  if (seventh) {
    pcs.push_back(chord.rootPc + chord.tones[3]);
  }
  if (addNinth) {
    pcs.push_back(chord.rootPc + chord.ninth);
  }
  std::vector<int> notes;
  for (int pc : pcs) {
    // Each tone goes into the same twelve-note window, from centre - 6 to centre + 5, so
    // successive chords stay in one register and the inversion follows from that.
    notes.push_back(placeAbove(pc, centre - 6));
  }
  std::sort(notes.begin(), notes.end());
  // Two voices a semitone or tone apart in a low register sound muddy: open them up.
  for (size_t i = 1; i < notes.size(); ++i) {
    if (notes[i] - notes[i - 1] <= 2 && notes[i] < 60) {
      notes[i] += 12;
    }
  }
  // Raising a note by an octave can put it above later ones, so the order is restored before
  // returning.
  std::sort(notes.begin(), notes.end());
  return notes;
}

}  // namespace qv::soundgen
