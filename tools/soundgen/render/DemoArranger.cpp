#include "tools/soundgen/render/DemoArranger.h"

#include "tools/soundgen/dsp/Dynamics.h"
#include "tools/soundgen/render/Leveler.h"
#include "tools/soundgen/render/LoudnessTargets.h"

#include <algorithm>
#include <cmath>

namespace qv::soundgen {

std::vector<DemoDef> demoDefinitions() {
  // Loop characters: beat bass lead pad fx perc vox.
  return {
      {"Warehouse Nights",
       "House",
       {{"1......", 0},
        {"1....1.", 0},
        {"11...1.", 0},
        {"11.1.1.", 0},
        {"21.1.11", -8},
        {"214..1.", 4},
        {"2141.3.", 0},
        {"..11..1", 0},
        {"...11.1", -2},
        {"6132.21", 1},
        {"6132.24", 0},
        {"3652.5.", 0},
        {"1.1...6", 0}}},
      {"Liquid Motion",
       "DrumAndBass",
       {{"...1...", 0},
        {"...1..1", 0},
        {"5..12.1", 0},
        {"5..1.1.", 0},
        {"1..1.1.", 1},
        {"11.1.1.", 0},
        {"112..13", 0},
        {"1121.13", 0},
        {"3.21...", 0},
        {"..41..1", 0},
        {"..41.6.", -2},
        {"2346.2.", 1},
        {"2345.2.", 0},
        {"4341.4.", 0},
        {"1121.16", 0},
        {"1121.56", 0},
        {"...1..1", 0},
        {"...1...", 0}}},
      {"Rainy Window",
       "Lofi",
       {{"...1...", 0},
        {"1..1.3.", 0},
        {"11.1.3.", 0},
        {"1111.36", 0},
        {"21.4.1.", 0},
        {"2154.16", 11},
        {"..51...", 0},
        {"3134.26", 0},
        {"1..1.3.", 0}}},
  };
}

StereoBuffer arrangeDemo(const DemoDef& demo, const std::array<std::vector<StereoBuffer>, kGroupCount>& loops,
                         const std::vector<StereoBuffer>& shots, int64_t loopFrames) {
  const int64_t tail = 4 * kSampleRate;
  const int64_t sections = static_cast<int64_t>(demo.sections.size());
  StereoBuffer mix(sections * loopFrames + tail);
  for (int64_t s = 0; s < sections; ++s) {
    const DemoSection& sec = demo.sections[static_cast<size_t>(s)];
    const int64_t at = s * loopFrames;
    for (int g = 0; g < kGroupCount; ++g) {
      const char c = sec.loops[g];
      if (c < '1' || c > '6') {
        continue;
      }
      const auto& clip = loops[static_cast<size_t>(g)][static_cast<size_t>(c - '1')];
      mix.mix(clip, at, 1.0f, false);
    }
    const int shot = sec.shot < 0 ? -sec.shot : sec.shot;
    if (shot > 0 && shot <= static_cast<int>(shots.size())) {
      const StereoBuffer& clip = shots[static_cast<size_t>(shot - 1)];
      const int64_t start = sec.shot > 0 ? at : std::max<int64_t>(0, at + loopFrames - clip.frames());
      mix.mix(clip, start, 0.8f, false);
    }
  }
  // A final impact on the downbeat after the last section ends the track instead of a cut.
  if (!shots.empty()) {
    mix.mix(shots[0], sections * loopFrames, 0.8f, false);
  }
  // Fade the last section out so the loops leave gently under the final hit.
  const int64_t fadeStart = (sections - 1) * loopFrames;
  for (int64_t i = fadeStart; i < sections * loopFrames; ++i) {
    const float g = 1.0f - static_cast<float>(i - fadeStart) / static_cast<float>(loopFrames);
    mix.left[static_cast<size_t>(i)] *= g * g;
    mix.right[static_cast<size_t>(i)] *= g * g;
  }
  for (int64_t i = sections * loopFrames; i < mix.frames(); ++i) {
    // Loops' wrapped tails sit at their starts, so after the arrangement only the hit sounds.
    const float g = 1.0f - static_cast<float>(i - sections * loopFrames) / static_cast<float>(tail);
    mix.left[static_cast<size_t>(i)] *= g;
    mix.right[static_cast<size_t>(i)] *= g;
  }
  // Master bus: gentle glue compression, then the demo's loudness with the shared ceiling.
  Compressor glue(-14.0f, 2.0f, 0.01f, 0.2f, 0.0f);
  processLinear(mix, [&](float& l, float& r, int64_t) { glue.process(l, r); });
  levelToLoudness(mix, kDemoLoudness, kDemoCeilingDb, false);
  return mix;
}

}  // namespace qv::soundgen
