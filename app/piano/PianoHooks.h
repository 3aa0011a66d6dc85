// The piano's calls into the rest of the app (the preset on show, the mix's tempo and output
// group), as a table of hooks that app/wiring fills (PianoWiring), so this subsystem never
// includes another. An empty hook gives what a run without that part would: no sound, tempo 1,
// the master group. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Clip.h"

namespace qv {
class Runtime;
}

namespace qv::app::piano {

// The keys instrument of the preset on show.
struct Sound {
  uint64_t id = 0;  // tells one preset from another; 0 for none
  std::vector<qv::ClipPtr> clips;
  std::vector<int> roots;  // the MIDI note of each clip
  std::string key;         // "A minor"; empty when the preset names none
};

struct Hooks {
  // The id of the preset on show (cheap, asked every frame), and its sound (asked when the
  // id or its clips change).
  uint64_t (*soundId)(qv::Runtime& runtime) = nullptr;
  Sound (*sound)(qv::Runtime& runtime) = nullptr;
  // The playback rate tempo gives every voice (1 at the preset's own tempo).
  float (*tempoRate)(qv::Runtime& runtime) = nullptr;
  // The mixer group every voice plays into now (effects and transpose sit behind it).
  int (*outputGroup)(qv::Runtime& runtime) = nullptr;
};

Hooks& hooks();

}  // namespace qv::app::piano
