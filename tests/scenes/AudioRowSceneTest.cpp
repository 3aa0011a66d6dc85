// The AUDIO row of the settings area, driven by name as an input script drives it: a buffer
// chosen from its list moves the engine there and is stored; an output that does not open is
// not stored, says so on the row, and the output before it plays on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/OutputSwitch.h"
#include "platform/engine/Object.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupList.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"

namespace {

TEST(AudioRow, AChoiceMovesTheEngineAndIsStoredAndAFailedOneIsNot) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card: the system default cannot open
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World world(o);
  qv::OutputSwitch outputs(*world.audio(), "quorvel-test", false);
  world.runtime().services().set<qv::OutputSwitch>(&outputs);
  ASSERT_TRUE(world.loadScene("ios"));
  world.tap("SettingsButton");
  world.frame();
  for (const char* name : {"AudioRow", "AudioRow/AudioStatus", "AudioOutputList", "AudioBufferList"})
    ASSERT_NE(world.find(name), nullptr) << name;
  auto status = [&] { return world.find("AudioRow/AudioStatus")->getComponent<qv::ui::Label>()->text(); };
  auto* buffers = world.find("AudioBufferList")->getComponent<qv::ui::PopupList>();
  EXPECT_EQ(buffers->items(), (std::vector<std::string>{"64", "128", "256", "512", "1024"}));
  EXPECT_EQ(buffers->value(), "256");

  world.tap("AudioBufferList");
  world.tap("512");
  world.frame();
  EXPECT_EQ(outputs.current().bufferFrames, 512);
  EXPECT_EQ(world.settings().getInt(qv::OutputSwitch::kBufferKey), 512);
  EXPECT_EQ(world.settings().getString(qv::OutputSwitch::kOutputKey), "offline");
  EXPECT_EQ(status(), "44100 Hz \xC2\xB7 512 FRAMES");
  const uint64_t clock = world.audio()->clock();
  world.frame();
  EXPECT_GT(world.audio()->clock(), clock) << "the engine plays on after the switch";

  world.tap("AudioOutputList");
  world.tap("SYSTEM DEFAULT");
  world.frame();
  EXPECT_EQ(outputs.current().output, "offline");
  EXPECT_FALSE(outputs.lastError().empty());
  EXPECT_EQ(world.settings().getString(qv::OutputSwitch::kOutputKey), "offline");
  EXPECT_EQ(status(), "THAT OUTPUT DID NOT OPEN; THE PREVIOUS ONE PLAYS ON");
  EXPECT_EQ(world.find("AudioOutputList")->getComponent<qv::ui::PopupList>()->value(), "RENDER TO FILE");
  ASSERT_NE(world.audio()->offline(), nullptr);
  world.frame();
  world.runtime().services().set<qv::OutputSwitch>(nullptr);
}

}  // namespace
