// The loudest thing a user can do on the main screen, six loops with a pile of one-shots on
// top, comes out of the engine at or below -1 dBFS, as floats and as 16-bit samples, and at or
// below -1 dBTP between the samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/dsp/PeakLimiter.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"
#include "tests/platform/dsp/SignalMeasures.h"

namespace {

TEST(MainSceneLimiter, SixLoopsAndEveryOneShotStayBelowMinusOneDecibel) {
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World w(o);
  ASSERT_TRUE(w.loadScene("ios"));
  w.frame();
  for (const char* pad : {"Beat1", "Bass1", "Lead1", "Pad1", "Perc1", "Vox1"}) {
    ASSERT_NE(w.find(pad), nullptr) << pad;
    w.press(pad);
  }
  w.seconds(0.5);
  w.takeAudio();
  // Every one-shot at once, then again in quick pairs.
  int shots = 0;
  for (int i = 1; w.find("Shot" + std::to_string(i)); ++i, ++shots)
    w.queuePress("Shot" + std::to_string(i), true);
  w.frame();
  ASSERT_GE(shots, 4);
  for (int i = 1; i <= shots; ++i) w.queuePress("Shot" + std::to_string(i), false);
  w.frame();
  for (int i = 1; i <= shots; ++i) {
    w.tap("Shot" + std::to_string(i));
    w.seconds(0.05);
  }
  w.seconds(1.0);
  const std::vector<float> out = w.takeAudio();
  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, qv::audio::PeakLimiter::kCeiling);
  EXPECT_LE(20.0 * std::log10(peak), -1.0);
  EXPECT_LE(20.0 * std::log10(double(std::lround(peak * 32767.0f)) / 32767.0), -1.0) << "as 16-bit samples";
  EXPECT_LE(qv::test::truePeakDb(out), -1.0) << "true peak";
  EXPECT_GT(peak, 0.5f) << "the pile is loud";
}

}  // namespace
