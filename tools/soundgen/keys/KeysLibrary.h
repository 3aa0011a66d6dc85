#pragma once
// KeysLibrary: the playable keys instrument of each preset. For every style it renders one
// held note every three semitones from C1 to C7 (25 samples), tuned to A = 440 Hz, each with
// its release tail, as mono 16-bit FLAC under Audio/<folder>/keys/, and lists them for the
// manifest's "keys" entry ({"clip": path, "root": MIDI note}). The piano plays the nearest
// sample at the rate that reaches the note.
// Called from the generator's main thread; notes are rendered on worker threads.

#include "tools/soundgen/dsp/StereoBuffer.h"
#include "tools/soundgen/dsp/SynthPatch.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qv::soundgen {

struct Style;

inline constexpr int kKeysLowest = 24;   // C1
inline constexpr int kKeysHighest = 96;  // C7
inline constexpr int kKeysStep = 3;      // semitones between samples
inline constexpr double kKeysGateSeconds = 1.4;
inline constexpr double kKeysReleaseSeconds = 0.4;
inline constexpr float kKeysPeak = 0.35f;  // about -9 dBFS, a lead's level

// The keys sound in the style of a preset folder (House, Techno, DrumAndBass, Trap,
// FutureBass, Lofi); a soft piano for any other.
SynthPatch keysPatch(const std::string& folder);

// One sample: the note held for the gate and released, folded to mono, levelled to
// kKeysPeak, trailing silence trimmed. Deterministic for a folder and note.
Mono renderKeySample(const std::string& folder, int midi);

// Renders and writes the style's samples below `assetsRoot`; returns the manifest entry (a
// list), or a null value after printing what could not be written.
nlohmann::ordered_json writeKeys(const Style& style, const std::string& assetsRoot, int threads);

}  // namespace qv::soundgen
