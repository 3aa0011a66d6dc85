// The mixer's structure as the audio thread sees it: which groups exist, their parents, their
// effect chains and the order to process them in (children before parents, master last).
// Built whole on the main thread by EngineMixer and handed over with a SwapGraph command; the audio
// thread only reads it. The old graph is freed on the main thread (RetireList).
#pragma once

#include "platform/audio/AudioCommand.h"

namespace qv {

class EffectUnit;

struct MixGroupNode {
  bool present = false;
  int parent = -1;  // -1 for the master
  int unitCount = 0;
  EffectUnit* units[audio::kMaxUnitsPerGroup]{};
};

struct MixGraph {
  MixGroupNode groups[audio::kMaxGroups];
  int order[audio::kMaxGroups]{};
  int orderCount = 0;
};

}  // namespace qv
