#pragma once
// Style: one preset of the library as data: its name, tempo, key and progression, and the
// definitions of its 42 loops (six per group, seven groups) and twelve one-shots.
// Built by the style functions (styles/) on the generator's main thread, then only read,
// also by the worker threads.

#include "tools/soundgen/music/ClipDef.h"
#include "tools/soundgen/music/Instruments.h"
#include "tools/soundgen/music/Theory.h"

#include <array>
#include <string>
#include <vector>

namespace qv::soundgen {

inline constexpr int kGroupCount = 7;
inline constexpr int kLoopsPerGroup = 6;
inline constexpr int kShotCount = 12;

// Group index order of the app: beat, bass, lead, pad, fx, perc, vox.
enum Group : int { Beat = 0, Bass, Lead, Pad, Fx, Perc, Vox };
const char* groupName(int group);  // "beat"
const char* padPrefix(int group);  // "Beat" (pad objects Beat1..Beat6)

struct Style {
  std::string name;    // shown in the app
  std::string folder;  // Audio/<folder>/
  int ind = 0;         // number in the asset folders
  double bpm = 120.0;
  Key key;
  std::vector<int> progression;  // scale degrees, one chord per bar
  int bars = 4;
  std::array<std::vector<ClipDef>, kGroupCount> loops;
  std::vector<ClipDef> shots;
  // Per beat-slot loop, the group whose loudness window applies (the start folder keeps
  // loops of every kind in one group); empty means the loop's own group.
  std::vector<int> levelAs;
};

// What the shared group builders need to know about a style.
struct Flavor {
  Kit kit;
  bool halfTime = false;  // snare on beat three (trap, half-time drum & bass feels)
  double swing = 0.0;
  SynthPatch stab = lead::stab();
  int leadFloor = 60;
  float space = 0.25f;  // reverb amount the style likes
};

std::vector<ClipDef> fxLoops(const Flavor& f);
std::vector<ClipDef> percLoops(const Flavor& f, const Key& key);
std::vector<ClipDef> voxLoops(const Flavor& f);
std::vector<ClipDef> oneShots(const Flavor& f, const Key& key);

}  // namespace qv::soundgen
