// The AUDIO row of the settings area, driven by name as an input script drives it: a buffer
// chosen from its list moves the engine there and is stored; an output that does not open is
// not stored, says so on the row, and the output before it plays on; a mix recording running
// across both comes out whole and is listed, and the loops stay in phase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/loops/PresetScr.h"
#include "app/recording/AudioListenerRecorder.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OutputSwitch.h"
#include "platform/engine/Object.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupList.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/TempDir.h"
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

TEST(AudioRow, AMixRecordingRunningAcrossSwitchesIsWholeAndListed) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  qv::test::TempDir music;
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World world(o);
  world.runtime().app().setMusicFolder(music.path());
  qv::OutputSwitch outputs(*world.audio(), "quorvel-test", false);
  world.runtime().services().set<qv::OutputSwitch>(&outputs);
  ASSERT_TRUE(world.loadScene("ios"));
  world.seconds(0.6);
  world.tap("Beat1");
  world.seconds(0.5);
  auto* recorder = world.find("Main Camera")->getComponent<AudioListenerRecorder>();

  world.tap("RecButton_Rec");
  ASSERT_TRUE(recorder->recOutput.load());
  const uint64_t from = world.audio()->clock();
  world.seconds(1.0);
  world.tap("SettingsButton");
  world.tap("AudioBufferList");
  world.tap("1024");
  world.seconds(1.0);
  world.tap("AudioOutputList");
  world.tap("SYSTEM DEFAULT");
  world.seconds(1.0);
  EXPECT_EQ(outputs.current(), (qv::OutputSwitch::Choice{"offline", 1024}));
  EXPECT_FALSE(outputs.lastError().empty());
  world.tap("RecButton_Rec");
  const uint64_t to = world.audio()->clock();
  world.seconds(0.5);
  ASSERT_FALSE(recorder->recOutput.load());

  ASSERT_EQ(world.find("gridRecs")->childCount(), 1u) << "the recording is listed";
  const qv::AudioProbe take = qv::AudioDecoder::probeFile(recorder->filepath);
  ASSERT_TRUE(take.ok()) << take.error;
  // Every frame the engine played from the first press to the second, give or take a block at
  // either end.
  EXPECT_NEAR(double(take.frames), double(to - from), 2 * 1024.0);
  EXPECT_GT(to - from, uint64_t(3 * 44100));
  EXPECT_NEAR(world.find("Beat")->getComponent<qv::AudioSource>()->time(), PresetScr::loop->time(), 2.0 / 44100)
      << "the loop is in phase with the master after the switches";
  world.runtime().services().set<qv::OutputSwitch>(nullptr);
}

}  // namespace
