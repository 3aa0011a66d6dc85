// The own sounds on the main screen, through the real scene and its wiring: the back key over
// the file browser, a pick that lands on the import pad, and the transport over a take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/loops/AllAudioRecorder.h"
#include "app/loops/Player.h"
#include "app/ownsounds/Microphoner.h"
#include "app/ownsounds/iTunes.h"
#include "app/shell/BackButton.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/Application.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

namespace {

namespace fs = std::filesystem;

// Drives the real "ios" scene through taps, keys and microphone input, then checks pads, dialogs,
// log lines and settings. SetUp builds a fresh music folder and world for each test, and the
// back-action stack, which is static, is reset on both sides of it. Import tests go from a pad to
// the browser to the loader, and end at the clip held by the group's player. Recording tests feed
// the microphone frame by frame and stop or resume through the shared recorder. Actions need
// frames after them, because dialogs, loads and held keys progress with the world's time.
class OwnSoundsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stack outlives any one world, so actions left by an earlier test would shift the indexes
    // 0 and 1 that the back-key test expects.
    BackButton::resetStack();
    // Needs sox on the path. If it fails, the fatal assertion ends SetUp and GoogleTest skips the
    // test body.
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 -b 16 " + (home.path() / "tune.wav").string() +
                           " synth 1 sine 440 vol 0.5")
                              .c_str()),
              0);
    fs::create_directories(home.path() / "Music");
    qv::test::WorldOptions o;
    o.registerScenes = qv::scenes::registerAppScenes;
    world = std::make_unique<qv::test::World>(o);
    // The folder and the microphone input are set before the scene loads, so its components start
    // with the test's values.
    world->runtime().app().setMusicFolder(home.path());
    world->audio()->microphone().setTestInput(std::vector<float>(441, 0.3f));
    ASSERT_TRUE(world->loadScene("ios"));
    world->frame();
  }
  void TearDown() override { BackButton::resetStack(); }

  qv::Object* browser() const { return world->find("FileDialog"); }
  // Finds a browser row by its visible text. Null means either that no browser is open or that no
  // row matches, so a test expecting a missing row must first check that the browser exists.
  qv::Object* entry(const std::string& text) const {
    qv::Object* grid = world->find("FileDialog/Grid");
    if (!grid) return nullptr;
    for (qv::Object* e : grid->children())
      if (e->findChild("Label")->getComponent<qv::ui::Label>()->text() == text) return e;
    return nullptr;
  }
  void runWithMic(double seconds) {
    // Adding 0.5 rounds to whole frames: 1.5 s gives 90 frames. Each pumps 735 samples, which is
    // 44100 / 60, so recorded sound and scene time advance together: 90 * 735 = 66150 samples, or
    // 1.5 s.
    for (int f = 0; f < int(seconds * 60 + 0.5); ++f) {
      world->audio()->microphone().pumpTestInput(735);
      world->frame(1.0 / 60);
    }
  }

  // Declared before the world so that it is destroyed after it; the folder still exists while the
  // scene shuts down.
  qv::test::TempDir home;
  std::unique_ptr<qv::test::World> world;
};

TEST_F(OwnSoundsScene, TheBackKeyClosesTheBrowserThenAsksBeforeQuitting) {
  ASSERT_TRUE(BackButton::onBackPressed);
  EXPECT_EQ(BackButton::onBackPressed->size(), 1u) << "\"Action Quit\" at index 0";
  world->tap("I1");  // an empty import pad opens the browser
  world->seconds(0.3);
  ASSERT_NE(browser(), nullptr);
  EXPECT_EQ(BackButton::onBackPressed->size(), 2u);
  EXPECT_NE(entry("tune.wav"), nullptr);
  EXPECT_NE(entry("Music"), nullptr);
  EXPECT_EQ(entry(".."), nullptr) << "nothing above the root";

  world->key(qv::Key::Escape, true);
  // One frame with the key down is short enough for a single back action; holding it longer
  // repeats, as the second half of this test shows.
  world->frame();
  world->key(qv::Key::Escape, false);
  EXPECT_TRUE(world->logged("Back pressed, action index = 1"));
  EXPECT_TRUE(world->logged("Removed, total actions: 1"));
  EXPECT_FALSE(world->runtime().app().quitRequested());
  // The back action leaves the stack at once, but the browser object is given 0.6 s to disappear.
  world->seconds(0.6);
  EXPECT_EQ(browser(), nullptr);

  world->tap("I1");
  world->seconds(0.3);
  ASSERT_NE(browser(), nullptr);
  // The first round already logged "action index = 1"; without clearing, the check below would
  // pass on that old line.
  world->clearLog();
  world->key(qv::Key::Escape, true);  // held: closes the browser, then asks half a second later
  world->seconds(0.7);
  world->key(qv::Key::Escape, false);
  EXPECT_TRUE(world->logged("Back pressed, action index = 1"));
  EXPECT_TRUE(world->logged("Back pressed, action index = 0"));
  EXPECT_NE(world->find("QuitDialog"), nullptr);
  EXPECT_FALSE(world->runtime().app().quitRequested()) << "the main screen asks before quitting";
  world->tap("QuitConfirm");
  EXPECT_TRUE(world->logged("Action Quit"));
  EXPECT_TRUE(world->runtime().app().quitRequested());
}

TEST_F(OwnSoundsScene, APickedFileLandsOnThePadPressedAndPlaysInTheGroup) {
  world->tap("I2");
  world->seconds(0.3);
  ASSERT_NE(entry("tune.wav"), nullptr);
  world->click(entry("tune.wav")->name());
  auto* loader = world->find("I")->getComponent<iTunes>();
  // Each pass waits for the decoder and then runs a frame, so the scene can take up the result.
  // The limit of 300 frames keeps a stuck load from hanging the test.
  for (int i = 0; i < 300 && loader->loading(); ++i) {
    loader->waitForDecoder();
    world->frame(1.0 / 60);
  }
  auto* player = world->find("I")->getComponent<Player>();
  // Clip indexes start at 0 while pad names start at 1, so I2 is clip 1 and clip 0 must stay
  // empty.
  ASSERT_TRUE(player->clipAt(1));
  EXPECT_EQ(player->clipAt(1)->name(), (home.path() / "tune.wav").string());
  EXPECT_FALSE(player->clipAt(0));
  EXPECT_EQ(BackButton::onBackPressed->size(), 1u) << "the pick closed the browser";
  world->tap("I2");
  // The playing source sits on the group object "I", not on the pad that was tapped.
  EXPECT_TRUE(world->find("I")->getComponent<qv::AudioSource>()->isPlaying());
}

// The pad says while its file loads (and a second tap opens no second browser), then shows the
// file's name; the browser's rows stay inside it.
TEST_F(OwnSoundsScene, AnImportPadShowsItsLoadThenItsFilesName) {
  fs::copy_file(home.path() / "tune.wav", home.path() / "a rather long name for a tune.wav");
  const auto caption = [&] { return world->find("I1/name")->getComponent<qv::ui::Label>()->text(); };
  EXPECT_EQ(caption(), "IMPORT");
  world->tap("I1");
  world->seconds(0.3);
  ASSERT_NE(browser(), nullptr);
  // A row has to fit both the dialog's body and its scrolling list, so the smaller of the two
  // widths is the limit.
  const int bodyWidth = world->find("FileDialog/Body")->getComponent<qv::ui::Widget>()->width();
  const int listWidth = world->find("FileDialog/Scroll")->getComponent<qv::ui::Widget>()->width();
  for (qv::Object* e : world->find("FileDialog/Scroll/Grid")->children())
    EXPECT_LE(e->getComponent<qv::ui::Widget>()->width(), std::min(bodyWidth, listWidth)) << e->name();
  EXPECT_NE(world->find("FileDialog/Places/PlacesGrid"), nullptr);

  auto* loader = world->find("I")->getComponent<iTunes>();
  loader->waitForLoads = false;  // the load runs over frames, as in a live run
  world->click(entry("a rather long name for a tune.wav")->name());
  // Checked before any further frame: the click alone must start the load and change the caption.
  ASSERT_TRUE(loader->loading());
  EXPECT_EQ(caption(), "LOADING\xE2\x80\xA6");
  world->seconds(0.5);  // the browser has gone
  // The load may already have finished during the half second, and a tap would then meet a loaded
  // pad, so the second-browser check runs just while loading.
  if (loader->loading()) {
    world->tap("I1");
    world->seconds(0.3);
    EXPECT_EQ(browser(), nullptr) << "no second browser while the file loads";
  }
  for (int i = 0; i < 300 && loader->loading(); ++i) {
    loader->waitForDecoder();
    world->frame(1.0 / 60);
  }
  // The first nine characters, counting both spaces, are kept and followed by a single ellipsis
  // character.
  EXPECT_EQ(caption(), "a rather \xE2\x80\xA6") << "the file's name, shortened to fit";
  EXPECT_EQ(browser(), nullptr);
}

TEST_F(OwnSoundsScene, TheTransportStopEndsATakeAndResumesThePad) {
  world->tap("M1");
  runWithMic(1.5);
  auto* mic = world->find("M1")->getComponent<Microphoner>();
  ASSERT_TRUE(mic->recording);
  // No frame runs between this call and the next check, so the take must end within the call
  // itself.
  AllAudioRecorder::instance->AllStop();
  EXPECT_FALSE(mic->recording) << "the stop ended the take";
  auto* voice = world->find("M1")->getComponent<qv::AudioSource>();
  ASSERT_TRUE(voice->clip());
  // 1.5 s of input less the half-second start leaves 1 s, or 44100 frames. The tolerance of 1500
  // is about two pumps of 735.
  EXPECT_NEAR(double(voice->clip()->frames()), 44100.0, 1500) << "1 s after the half-second start";
  // The fallback of -1 tells a setting that was never written from a stored 0.
  EXPECT_EQ(world->settings().getInt("micro", -1), 0);
  // M1 now holds a clip, so the same tap that started a take before plays it.
  world->tap("M1");
  EXPECT_TRUE(voice->isPlaying());
  AllAudioRecorder::instance->AllStop();
  world->frame();
  EXPECT_FALSE(voice->isPlaying());
  world->tap("M2");  // a take started while the mix stands still
  // One second gets past the half-second start, so M2 is truly recording when the mix resumes.
  runWithMic(1.0);
  AllAudioRecorder::instance->AllGo();
  world->frame();
  EXPECT_TRUE(voice->isPlaying()) << "resumed with the mix";
  EXPECT_TRUE(world->find("M2")->getComponent<Microphoner>()->recording) << "the resume leaves a take alone";

  world->tap("LoopReset");  // STOP: the full reset ends the take and stops the samples
  world->frame();
  EXPECT_FALSE(world->find("M2")->getComponent<Microphoner>()->recording);
  // The reset keeps what was recorded: the take ends with a clip on M2 rather than being thrown
  // away.
  EXPECT_TRUE(world->find("M2")->getComponent<qv::AudioSource>()->clip());
  EXPECT_FALSE(voice->isPlaying());
}

}  // namespace
