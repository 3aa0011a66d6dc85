// The shipped demo session (examples/demo.txt) played through the interface kit's real touch
// path (pointer events, hit tests) on the main scene: every action finds its object and the
// pads it presses play in time with the master loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/loops/PresetScr.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/InputScript.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"
#include "tests/harness/TestPaths.h"

namespace {

// Mean square of the left channel above 2 kHz (a second-order high-pass, run twice).
double highBand(const std::vector<float>& stereo) {
  const double w0 = 2 * M_PI * 2000 / 44100, alpha = std::sin(w0) / (2 * 0.7071), c = std::cos(w0);
  const double a0 = 1 + alpha;
  const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
  std::vector<double> x(stereo.size() / 2);
  for (size_t i = 0; i < x.size(); ++i) x[i] = stereo[2 * i];
  for (int pass = 0; pass < 2; ++pass) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
      const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
    }
  }
  double sum = 0;
  for (double v : x) sum += v * v;
  return x.empty() ? 0 : sum / double(x.size());
}

TEST(DemoScript, PlaysThroughTheMainSceneWithEveryLoopInPhase) {
  qv::ui::InputScript script;
  ASSERT_TRUE(script.loadFile(qv::test::sourceDir() / "examples" / "demo.txt")) << script.error();

  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World w(o);
  script.install(w.runtime());
  ASSERT_TRUE(w.loadScene("start"));

  auto voice = [&](const char* g) { return w.find(g)->getComponent<qv::AudioSource>(); };
  w.seconds(10.2);
  ASSERT_FALSE(script.failed()) << script.error();
  for (const char* g : {"Beat", "Bass", "Perc", "Pads", "Lead"}) {
    ASSERT_TRUE(voice(g)->isPlaying()) << g;
    EXPECT_EQ(voice(g)->timeSamples(), PresetScr::loop->timeSamples()) << g;
  }
  w.seconds(1.5);
  EXPECT_TRUE(voice("E")->isPlaying());  // the fx pad held from 11 s to 13 s
  w.seconds(2.0);
  EXPECT_FALSE(voice("E")->isPlaying());
  w.takeAudio();
  w.seconds(0.7);
  const std::vector<float> dry = w.takeAudio();
  double energy = 0;
  for (float s : dry) energy += static_cast<double>(s) * s;
  EXPECT_GT(energy, 1.0);

  // The low-pass sweep across the XY pad (14.5 s to 16.8 s) is heard: near its left end the
  // mix has lost most of its top (about 15 dB of it; the limiter holds the louder dry mix's
  // true peaks down a little, so the measured drop is a shade smaller).
  w.seconds(1.8);  // 16.2 s
  w.takeAudio();
  w.seconds(0.5);
  EXPECT_LT(10 * std::log10(highBand(w.takeAudio()) / highBand(dry)), -14);

  w.seconds(14.0);
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(script.failed()) << script.error();
  EXPECT_EQ(w.settings().getInt("preset"), 1);  // the preset arrow was tapped once
}

}  // namespace
