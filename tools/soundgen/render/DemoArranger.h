#pragma once
// DemoArranger: builds the demo tracks (full arrangements of one to two minutes) from a
// preset's rendered, levelled loops and one-shots, the way a user would play the pads:
// groups come in and drop out every four bars, fx loops start from their beginning,
// one-shots mark the section changes. Worker threads; one demo per call.

#include "tools/soundgen/dsp/StereoBuffer.h"
#include "tools/soundgen/music/Style.h"

#include <array>
#include <string>
#include <vector>

namespace qv::soundgen {

struct DemoSection {
  const char* loops;  // seven characters in group order: '1'..'6' a loop, '.' silent
  int shot;           // one-shot 1..12 on the section start; negative: it ends on the section's
                      // end (risers and reverse cymbals lead into the next section); 0: none
};

struct DemoDef {
  std::string name;    // the track's name and file name
  std::string preset;  // folder name of the preset it is played from
  std::vector<DemoSection> sections;
};

std::vector<DemoDef> demoDefinitions();

StereoBuffer arrangeDemo(const DemoDef& demo, const std::array<std::vector<StereoBuffer>, kGroupCount>& loops,
                         const std::vector<StereoBuffer>& shots, int64_t loopFrames);

}  // namespace qv::soundgen
