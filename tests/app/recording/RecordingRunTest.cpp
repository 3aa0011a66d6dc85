// The recording run on the real main screen: the record button, its display and limit, the
// recordings panel that stops the mix and resumes it when it has slid out, and the list's rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/loops/AllAudioRecorder.h"
#include "app/loops/PresetScr.h"
#include "app/recording/AudioListenerRecorder.h"
#include "app/recording/RecTrack.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

namespace {

namespace fs = std::filesystem;

// Runs the ios scene with recordings in a temporary folder and gives short access to what the user
// sees: the record button's text and picture, the panel's opacity, the rows and which loop groups
// sound.
struct MainScreen {
  MainScreen() {
    qv::test::WorldOptions o;
    o.registerScenes = qv::scenes::registerAppScenes;
    world = std::make_unique<qv::test::World>(o);
    world->runtime().app().setMusicFolder(music.path());
    EXPECT_TRUE(world->loadScene("ios"));
    world->seconds(0.6);
    // The controller comes from a static pointer, so it is read once the scene has loaded.
    controller = AllAudioRecorder::instance;
    recorder = world->find("Main Camera")->getComponent<AudioListenerRecorder>();
  }
  std::string display() { return world->find("RecButton_Rec/Display")->getComponent<qv::ui::Label>()->text(); }
  // The sprite name stands for the button's state: "Rec" when idle, "Rec on" during a run.
  std::string picture() { return world->find("RecButton_Rec")->getComponent<qv::ui::Button>()->normalSprite(); }
  bool playing(const char* group) { return world->find(group)->getComponent<qv::AudioSource>()->isPlaying(); }
  float panelAlpha() { return world->find("RecPanel")->getComponent<qv::ui::Panel>()->alpha(); }
  size_t rows() { return world->find("gridRecs")->childCount(); }
  // Makes one complete recording and leaves the recordings panel open, so a caller has to tap
  // RecClose and wait for the panel to slide out before recording again.
  void record(double seconds) {
    world->tap("RecButton_Rec");
    world->seconds(seconds);
    world->tap("RecButton_Rec");
    world->frame();
  }

  // Declared before world, so the folder is removed only after the world and its recorder are
  // gone.
  qv::test::TempDir music;
  std::unique_ptr<qv::test::World> world;
  AllAudioRecorder* controller = nullptr;
  AudioListenerRecorder* recorder = nullptr;
};

TEST(RecordingRun, ASecondPressEndsTheRunShowsTheFileAndClosingResumesExactlyWhatPlayed) {
  MainScreen m;
  // Two groups play and Lead does not, so the resume can be checked both ways: what played comes
  // back and what was silent stays silent.
  m.world->tap("Beat1");
  m.world->tap("Bass2");
  m.world->seconds(0.5);
  ASSERT_TRUE(m.playing("Beat"));
  EXPECT_EQ(m.picture(), "Rec");
  EXPECT_EQ(m.panelAlpha(), 0);

  m.world->tap("RecButton_Rec");
  EXPECT_TRUE(m.recorder->recOutput.load());
  EXPECT_EQ(m.picture(), "Rec on");
  m.world->seconds(2.1);
  // The display counts whole seconds and drops the rest: 2.1 s reads 00:02.
  EXPECT_EQ(m.display(), "00:02");
  m.world->tap("RecButton_Rec");
  m.world->frame();
  EXPECT_FALSE(m.recorder->recOutput.load());
  EXPECT_EQ(m.picture(), "Rec");
  EXPECT_EQ(m.display(), "REC") << "the word for \"rec\", in capitals like the other captions";
  EXPECT_EQ(m.panelAlpha(), 1);
  EXPECT_EQ(m.world->settings().getInt("playlist"), 1);
  EXPECT_FALSE(m.playing("Beat"));
  EXPECT_FALSE(m.playing("Bass"));
  // Ends the test here if the count is wrong, because child(0) is used next.
  ASSERT_EQ(m.rows(), 1u);
  const std::string name = fs::path(m.recorder->filename).stem().string();
  EXPECT_EQ(m.world->find("gridRecs")->child(0)->getComponent<RecTrack>()->title(), name);

  // Keys and a second record press do not reach the mix behind the panel.
  m.world->key(qv::Key::Alpha3, true);
  m.world->frame();
  m.world->key(qv::Key::Alpha3, false);
  m.world->tap("RecButton_Rec");
  m.world->seconds(0.2);
  EXPECT_FALSE(m.recorder->recOutput.load());
  EXPECT_FALSE(m.playing("Beat"));

  m.world->tap("RecClose");
  // Long enough for the panel to slide out, which the resume waits for.
  m.world->seconds(1.2);
  EXPECT_EQ(m.world->settings().getInt("playlist"), 0);
  EXPECT_EQ(m.panelAlpha(), 0);
  EXPECT_EQ(m.rows(), 0u);
  EXPECT_TRUE(m.playing("Beat"));
  EXPECT_TRUE(m.playing("Bass"));
  EXPECT_FALSE(m.playing("Lead"));
  // In phase with the master loop again.
  const double master = PresetScr::loop->time();
  // Two samples of tolerance, about 0.045 ms: the loop has to rejoin the master's position, not
  // start over or go on from where it stopped.
  EXPECT_NEAR(m.world->find("Beat")->getComponent<qv::AudioSource>()->time(), master, 1.0 / 44100 * 2);

  // The recordings button ends a running recording first.
  m.world->tap("RecButton_Rec");
  m.world->seconds(0.5);
  m.world->tap("RecButton_Open");
  m.world->frame();
  EXPECT_FALSE(m.recorder->recOutput.load());
  // One row from the first run and one from the run that the button has just ended.
  EXPECT_EQ(m.rows(), 2u);
  EXPECT_FALSE(m.playing("Beat"));
}

TEST(RecordingRun, TheLimitStopsTheRunLikeASecondPressAndABusyMicrophoneOnlyBlocksAStart) {
  MainScreen m;
  // With the microphone marked busy the press must start nothing; the setting is cleared again for
  // the runs below.
  m.world->settings().setInt("micro", 1);
  m.world->tap("RecButton_Rec");
  EXPECT_FALSE(m.recorder->recOutput.load());
  m.world->settings().setInt("micro", 0);

  // Without a stored limit the run goes on past a minute (ten is the default, not zero).
  m.world->settings().deleteKey("RecMaxTime");
  m.world->tap("RecButton_Rec");
  // One second past a minute, so a default limit of one minute would already have stopped the run.
  m.world->seconds(61);
  EXPECT_TRUE(m.recorder->recOutput.load());
  EXPECT_EQ(m.display(), "01:01");
  m.world->tap("RecButton_Rec");
  m.world->tap("RecClose");
  m.world->seconds(1.2);

  // The limit is in minutes, so 1 means 60 s.
  m.world->settings().setInt("RecMaxTime", 1);
  m.world->tap("RecButton_Rec");
  ASSERT_TRUE(m.recorder->recOutput.load());
  m.world->settings().setInt("micro", 1);  // a take that starts meanwhile does not trap the run
  // The three steps close in on the limit: 59.95 s, then 59.99 s, then 60.04 s, and only the last
  // is past 60 s.
  m.world->seconds(59.95);
  EXPECT_EQ(m.display(), "00:59");
  m.world->seconds(0.04);
  EXPECT_TRUE(m.recorder->recOutput.load()) << "60.0 s is not past the limit";
  m.world->seconds(0.05);
  EXPECT_FALSE(m.recorder->recOutput.load());
  // No second tap was sent: reaching the limit is enough to open the panel.
  EXPECT_EQ(m.panelAlpha(), 1);
  EXPECT_EQ(m.world->settings().getInt("playlist"), 1);
  // The 61 s run and this one.
  EXPECT_EQ(m.rows(), 2u);
}

TEST(RecordingRun, RowsPlayOneAtATimeAndTheInfoViewGivesWayToTheListOnClose) {
  MainScreen m;
  m.world->tap("Beat1");
  m.record(1.0);
  m.world->tap("RecClose");
  // A press on the record button does nothing while the panel is up, so the panel has to be gone
  // before the second recording.
  m.world->seconds(1.2);
  m.record(1.5);
  ASSERT_EQ(m.rows(), 2u);
  qv::Object* newest = m.world->find("gridRecs")->child(0);
  qv::Object* oldest = m.world->find("gridRecs")->child(1);
  // These pointers belong to rows that closing the panel destroys, so they are used only while it
  // is open.
  auto* a = newest->getComponent<qv::AudioSource>();
  auto* b = oldest->getComponent<qv::AudioSource>();

  m.world->tap(newest->name() + "/PlayButton");
  // A row loads its audio before it plays, so the test polls for up to 5 s instead of counting on
  // a fixed time.
  ASSERT_TRUE(m.world->runUntil([&] { return a->isPlaying(); }, 5));
  m.world->seconds(0.5);
  EXPECT_EQ(m.world->find(newest->name() + "/Duration")->getComponent<qv::ui::Label>()->text(), "00:00");
  // The delShare object is switched off while its row plays.
  EXPECT_FALSE(newest->getComponent<RecTrack>()->delShare->activeSelf());
  // The second row is started from its Progress object instead of its button, since either one
  // plays the row.
  m.world->tap(oldest->name() + "/Progress");
  ASSERT_TRUE(m.world->runUntil([&] { return b->isPlaying(); }, 5));
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(a->clip(), nullptr) << "a stopped row lets its audio go";
  // Moves the position to about 0.6 s, so that a time below 0.1 after the label tap has to come
  // from a restart. The recording is about 1 s long, so it is still playing at the tap.
  m.world->seconds(0.6);
  m.world->tap(oldest->name() + "/Label");
  m.world->frame();
  EXPECT_TRUE(b->isPlaying());
  EXPECT_LT(b->time(), 0.1) << "the label starts the row over";

  AllAudioRecorder* c = m.controller;
  // The info view takes the place of the list: ListSongs and the logo are both off while it shows.
  m.world->tap("RecInfo");
  EXPECT_TRUE(c->infoPanel->activeSelf());
  EXPECT_FALSE(c->ListSongs->activeSelf());
  EXPECT_FALSE(c->logo->activeSelf());
  m.world->tap("RecClose");
  m.world->seconds(1.2);
  EXPECT_EQ(m.rows(), 0u) << "the rows, and their players, are gone";
  EXPECT_FALSE(c->infoPanel->activeSelf());
  EXPECT_TRUE(c->ListSongs->activeSelf());
  EXPECT_TRUE(c->logo->activeSelf()) << "the list is empty once closed";
  // The second recording's panel stopped the mix again, and closing from the info view has to
  // bring it back just as closing from the list does.
  EXPECT_TRUE(m.playing("Beat"));
}

}  // namespace
