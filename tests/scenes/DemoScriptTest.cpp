// The shipped demo session (examples/demo.txt) played through the interface kit's real touch
// path (pointer events, hit tests) on the main scene: every action finds its object and the
// pads it presses play in time with the master loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/loops/PresetScr.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/InputScript.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"

namespace {

TEST(DemoScript, PlaysThroughTheMainSceneWithEveryLoopInPhase) {
  const char* source = std::getenv("QUORVEL_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  qv::ui::InputScript script;
  ASSERT_TRUE(script.loadFile(std::filesystem::path(source) / "examples" / "demo.txt")) << script.error();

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
  w.seconds(1.0);
  double energy = 0;
  for (float s : w.takeAudio()) energy += static_cast<double>(s) * s;
  EXPECT_GT(energy, 1.0);

  w.seconds(16.0);
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(script.failed()) << script.error();
  EXPECT_EQ(w.settings().getInt("preset"), 1);  // the preset arrow was tapped once
}

}  // namespace
