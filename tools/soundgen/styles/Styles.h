#pragma once
// Styles: the presets of the built-in library, one function per style, and the mixed kit
// of the start folder. Called once by the library generator on the main thread.

#include "tools/soundgen/music/Style.h"

#include <vector>

namespace qv::soundgen {

Style makeHouse();
Style makeTechno();
Style makeDrumAndBass();
Style makeTrap();
Style makeFutureBass();
Style makeLofi();

// Every preset listed in presets.json, in preset order.
std::vector<Style> allStyles();

// The start folder's kit: 24 loops of one tempo and key for one group, plus 12 one-shots.
Style makeStarterKit();

// Small builders that keep the style files readable.
ClipDef beatClip(std::vector<DrumLine> lines, double swing = 0.0);
ToneLine toneLine(const SynthPatch& patch, const char* rhythm, const char* notes, int floor,
                  float gain = 1.0f);
// Held chords voiced around `centre`, with a room.
ClipDef padClip(const SynthPatch& patch, const char* rhythm, int centre, bool ninth);
// One tonal line with reverb and delay sends.
ClipDef toneClip(const ToneLine& line, float reverb, float delay = 0.0f, double delayBeats = 0.75);
// Chords ("C" on every onset) voiced around `centre`.
ToneLine chordLine(const SynthPatch& patch, const char* rhythm, int centre, bool seventh = true);

}  // namespace qv::soundgen
