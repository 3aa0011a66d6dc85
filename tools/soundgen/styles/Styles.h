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
ToneLine toneLine(const SynthPatch& patch, const char* rhythm, const char* notes, int floor, float gain = 1.0f);

} // namespace qv::soundgen
