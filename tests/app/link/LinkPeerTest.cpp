// The app and a test peer in one Link session, inside a private network namespace (so nothing
// leaves the machine and parallel runs do not meet): the main scene with a real-time (null)
// audio device. Off by default; turned on by "LinkButton" it finds the peer; the peer's tempo
// reaches the tempo stepper within a second, out-of-range tempos play at a power-of-two
// multiple, the stepper's tempo
// reaches the peer, a preset of another tempo plays the session's too; the master loop's bar
// lines (and launch quantize's next bar) sit within 1 ms of the peer's on Link's clock, and
// after a jump of the session's beats the loops that follow the master keep its exact
// position; start
// and stop go both ways; the audio thread, which reads Link's session for every hand-over,
// never touches the heap.
//
// Waits are for events, each with a deadline; the frames follow the wall clock so the scene's
// time and the device's agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "app/effects/Mixer.h"
#include "app/link/LinkHooks.h"
#include "app/link/LinkSync.h"
#include "app/loops/AllAudioRecorder.h"
#include "app/loops/LaunchQuantize.h"
#include "app/loops/PresetScr.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/link/LinkSession.h"
#include "platform/ui/Label.h"
#include "platform/storage/Settings.h"
#include "scenes/ios/IosScene.h"
#include "tests/app/link/NetNamespace.h"
#include "tests/app/link/PeerProcess.h"
#include "tests/harness/World.h"
#include "tests/platform/audio/AllocationCounter.h"

using namespace qv::app;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPresetBpm = 124;  // the first built-in preset's tempo (the second's is 130)

std::string thisTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// Runs the body of the calling test in a namespace of its own, or skips where none is made.
#define QV_IN_NET_NAMESPACE()                                                                            \
  if (!link_test::insideNetNamespace()) {                                                                \
    const auto run = link_test::runInNetNamespace(thisTest(), 240);                                      \
    if (!run.made)                                                                                       \
      GTEST_SKIP() << "Link needs a private network namespace so nothing leaves the machine, and none "  \
                      "can be made here: "                                                               \
                   << run.output;                                                                        \
    std::printf("%s", run.output.c_str());                                                               \
    EXPECT_EQ(run.exitCode, 0) << "the run in the namespace failed:\n" << run.output;                    \
    return;                                                                                              \
  }                                                                                                      \
  ASSERT_EQ(link_test::bringUpLoopback(), "")

// The main scene on a real-time audio device: the engine is made first, so it outlives the
// world's runtime.
struct App {
  App() : engine(nullEngine()), world(options()) {
    qv::bindAudioEngine(world.runtime(), *engine);
    world.loadScene("ios");
    step();
  }

  static std::unique_ptr<qv::AudioEngine> nullEngine() {
    qv::AudioEngine::Options o;
    o.device = qv::AudioDeviceKind::Null;
    auto e = std::make_unique<qv::AudioEngine>(o);
    EXPECT_TRUE(e->start());
    return e;
  }
  static qv::test::WorldOptions options() {
    qv::test::WorldOptions o;
    o.audio = false;
    o.registerScenes = qv::scenes::registerAppScenes;
    return o;
  }

  // One frame as long as the wall clock says passed since the last.
  void step() {
    const auto now = Clock::now();
    const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.001, 0.05);
    last = now;
    world.frame(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Steps until `done` holds; false when `seconds` of wall time pass first.
  bool until(const std::function<bool()>& done, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!done()) {
      if (Clock::now() > deadline) return false;
      step();
    }
    return true;
  }

  Mixer& mixer() { return *world.find("Main Camera")->getComponent<Mixer>(); }
  double rate() { return mixer().bpm / 100.0; }
  LinkSync& sync() { return *LinkSync::instance; }

  std::unique_ptr<qv::AudioEngine> engine;
  qv::test::World world;
  Clock::time_point last = Clock::now();
};

bool near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// Our bar line against the peer's nearest one on Link's clock, microseconds.
double barOffset(link_test::PeerProcess& peer, int64_t ours) {
  const double theirs = peer.askNumber("bar " + std::to_string(ours));
  return double(ours) - theirs;
}

}  // namespace

TEST(LinkPeer, TempoPhaseAndTransportFollowThePeer) {
  QV_IN_NET_NAMESPACE();
  App app;
  ASSERT_NE(LinkSync::instance, nullptr);
  // The preset decodes in the background here: its tempo is what the session's is set against.
  ASSERT_TRUE(app.until([] { return PresetScr::loop && PresetScr::loop->clip(); }, 60)) << "the preset never loaded";
  for (int i = 0; i < 5; ++i) app.step();
  EXPECT_FALSE(app.sync().on()) << "off until the user turns it on";
  EXPECT_FALSE(app.sync().session().enabled());

  link_test::PeerProcess peer(QUORVEL_LINK_PEER, kPresetBpm * 1.1);
  ASSERT_TRUE(peer.started());

  app.world.press("SettingsButton");
  app.world.press("LinkButton");
  EXPECT_EQ(app.world.settings().getInt("link", 0), 1) << "the button stores the setting";
  ASSERT_TRUE(app.until([&] { return app.sync().peers() == 1; }, 10)) << "the app never saw the peer";
  app.step();
  EXPECT_EQ(app.world.find("LinkPeers")->getComponent<qv::ui::Label>()->text(), "1");

  // Joined: both play the session's tempo, whichever side it came from.
  ASSERT_TRUE(app.until([&] { return near(app.rate() * kPresetBpm, peer.askNumber("state"), 0.01); }, 5))
      << "app " << app.rate() * kPresetBpm << " BPM, session here " << app.sync().session().tempo() << ", peer "
      << peer.askNumber("state");

  // The peer's tempo change reaches the stepper within a second.
  peer.ask("tempo " + std::to_string(kPresetBpm * 0.9));
  const auto sent = Clock::now();
  ASSERT_TRUE(app.until([&] { return near(app.rate(), 0.9, 1e-4); }, 1.0)) << "rate " << app.rate();
  std::printf("peer's tempo reached the app in %.1f ms\n",
              std::chrono::duration<double, std::milli>(Clock::now() - sent).count());

  // Out of the stepper's range: played at the power-of-two multiple nearest the preset's tempo
  // (200 BPM over 124: half, 100 BPM), the multiple shown, the session's tempo left alone; our
  // own step then moves the session by twice the step.
  peer.ask("tempo 200");
  ASSERT_TRUE(app.until([&] { return app.sync().multiple() == 0.5 && near(app.rate(), 100.0 / kPresetBpm, 1e-4); }, 2))
      << "rate " << app.rate() << ", multiple " << app.sync().multiple();
  app.step();
  qv::Object* multiple = app.world.find("LinkMultiple");
  ASSERT_NE(multiple, nullptr) << "the multiple shows";
  EXPECT_EQ(multiple->getComponent<qv::ui::Label>()->text(), "x1/2");
  EXPECT_NEAR(peer.askNumber("state"), 200, 1e-6) << "following at a multiple leaves the session's tempo alone";
  app.mixer().plusBPM();
  const double stepped = app.rate() * kPresetBpm * 2;
  ASSERT_TRUE(app.until([&] { return near(peer.askNumber("state"), stepped, 1e-3); }, 2))
      << "peer's tempo " << peer.askNumber("state") << ", wanted " << stepped;
  peer.ask("tempo " + std::to_string(kPresetBpm * 1.05));
  ASSERT_TRUE(app.until([&] { return app.sync().multiple() == 1 && near(app.rate(), 1.05, 1e-4); }, 2));
  app.step();
  EXPECT_EQ(app.world.find("LinkMultiple"), nullptr);

  // The stepper's own change goes to the session.
  app.mixer().plusBPM();
  ASSERT_TRUE(app.until([&] { return near(peer.askNumber("state"), kPresetBpm * 1.055, 1e-3); }, 2))
      << "peer's tempo " << peer.askNumber("state");

  // A loop plays: the master's bars line up with the peer's.
  app.world.press("SettingsClose");
  const int before = app.sync().corrections();
  app.world.press("Beat1");
  EXPECT_EQ(app.sync().corrections(), before + 1) << "the first loop starts on the session's phase, in its own frame";
  ASSERT_TRUE(app.until([&] { return PresetScr::loop->isPlaying() && app.sync().masterBarMicros() != 0; }, 5));
  // Waits for the master to settle on the session's phase, then measures our bar lines (and
  // launch quantize's next bar) against the peer's; returns the worst of both, microseconds.
  const auto measureBars = [&](const char* what) {
    int settled = 0;
    EXPECT_TRUE(app.until(
        [&] {
          settled = std::fabs(app.sync().lastShiftMicros()) < LinkSync::kCorrectMicros ? settled + 1 : 0;
          return settled > 30;
        },
        10))
        << what << ": the master never settled; last difference " << app.sync().lastShiftMicros() << " us";
    std::vector<double> offsets;
    const auto measuring = Clock::now();
    LaunchQuantize::instance->setMode(LaunchQuantize::kBar);
    double worstQuantize = 0;
    for (int i = 0; i < 60; ++i) {
      for (int j = 0; j < 3; ++j) app.step();
      // Not known while a correction is on its way to the audio thread.
      const int64_t ours = app.sync().masterBarMicros();
      if (ours == 0) continue;
      offsets.push_back(std::fabs(barOffset(peer, ours)));
      // Launch quantize's next bar, mapped through the same output clock, meets the peer's too.
      const uint64_t frame = LaunchQuantize::instance->nextFrame(LaunchQuantize::Grid::Bar);
      const qv::LinkOutputAnchor a = app.sync().session().anchor();
      EXPECT_NE(frame, 0u);
      const auto host = a.hostMicros + int64_t(std::llround(double(int64_t(frame - a.frame)) * a.microsPerFrame));
      worstQuantize = std::max(worstQuantize, std::fabs(barOffset(peer, host)));
    }
    LaunchQuantize::instance->setMode(LaunchQuantize::kOff);
    const double measured = std::chrono::duration<double>(Clock::now() - measuring).count();
    EXPECT_GE(offsets.size(), 30u) << what << ": the master was being corrected most of the time";
    if (offsets.empty()) return std::pair{1e9, 1e9};
    std::sort(offsets.begin(), offsets.end());
    std::printf("%s: master bar to peer bar: median %.0f us, worst %.0f us of %zu over %.1f s; launch quantize's bar worst %.0f us; %d corrections; last shift %.0f us\n",
                what, offsets[offsets.size() / 2], offsets.back(), offsets.size(), measured, worstQuantize,
                app.sync().corrections(), app.sync().lastShiftMicros());
    return std::pair{offsets[offsets.size() / 2], std::max(offsets.back(), worstQuantize)};
  };
  EXPECT_LT(measureBars("in range").second, 1000.0);

  // Twice the tempo the app plays: it follows at half of it, each of its bars on two of the
  // session's, and still meets every one of its own bar lines with the peer's.
  const double played = app.rate() * kPresetBpm;
  peer.ask("tempo " + std::to_string(played * 2));
  ASSERT_TRUE(app.until([&] { return app.sync().multiple() == 0.5; }, 2));
  EXPECT_NEAR(app.rate() * kPresetBpm, played, 1e-3);
  // A wrong phase would be a whole beat or bar off; the median keeps a loaded machine's late
  // blocks out of it.
  EXPECT_LT(measureBars("at half the session's tempo").first, 1000.0);
  peer.ask("tempo " + std::to_string(played));
  ASSERT_TRUE(app.until([&] { return app.sync().multiple() == 1; }, 2));

  // The session's beats jump by half a beat: the master follows, and a loop that joined it
  // later moves with it to the same fraction of a frame.
  app.world.press("Bass2");
  app.step();
  const int moved = app.sync().corrections();
  peer.ask("shift 0.5");
  ASSERT_TRUE(app.until([&] { return app.sync().corrections() > moved && app.sync().masterBarMicros() != 0; }, 5));
  EXPECT_LT(std::fabs(barOffset(peer, app.sync().masterBarMicros())), 1000.0);
  std::vector<qv::AudioSource*> loops;
  applink::hooks().followers(app.world.runtime(), loops);
  qv::VoiceTable& voices = app.engine->voices();
  int compared = 0;
  for (qv::AudioSource* v : loops) {
    if (v == PresetScr::loop || v->clip()->frames() != PresetScr::loop->clip()->frames()) continue;
    EXPECT_EQ(voices.exactPosition(v->voice()), voices.exactPosition(PresetScr::loop->voice()))
        << v->object().name() << " left the master's phase";
    ++compared;
  }
  EXPECT_GE(compared, 2) << "the beat and bass loops play beside the master";

  // Another preset, another tempo of its own: the rate is worked out again from the session's.
  const double session = peer.askNumber("state");
  app.world.press("NextPreset");
  ASSERT_TRUE(app.until([&] { return near(app.rate(), session / 130.0, 1e-4); }, 30))
      << "rate " << app.rate() << " after the change to a 130 BPM preset";
  EXPECT_NEAR(peer.askNumber("state"), session, 1e-6) << "a preset change leaves the session's tempo alone";

  // Start and stop, both ways, with the peer's start/stop sync on.
  peer.ask("sync 1");
  peer.ask("playing 0");
  ASSERT_TRUE(app.until([] { return PresetScr::pause; }, 2)) << "the peer's stop did not stop the mix";
  peer.ask("playing 1");
  ASSERT_TRUE(app.until([] { return !PresetScr::pause && PresetScr::loop->isPlaying(); }, 2))
      << "the peer's start did not resume the mix";
  AllAudioRecorder::instance->AllStop();
  ASSERT_TRUE(app.until([&] { return peer.ask("playing?") == "0"; }, 2)) << "our stop did not reach the peer";

  // Off again: the session is left.
  app.world.press("SettingsButton");
  app.world.press("LinkButton");
  ASSERT_TRUE(app.until([&] { return peer.askNumber("peers") == 0; }, 10));
  EXPECT_FALSE(app.sync().session().enabled());
  EXPECT_EQ(qv::test::AllocationCounter::total(), 0)
      << "the audio thread allocated or freed while it read Link's session";
}

// Link's own test plan, the cases of an app alone: turning Link on or off with no session to
// join changes neither the tempo nor the beat of a playing mix, and a peer that joins later
// takes our session's tempo and beats without moving ours.
TEST(LinkPeer, TurningOnAloneOrAPeerJoiningMovesNeitherTempoNorBeat) {
  QV_IN_NET_NAMESPACE();
  App app;
  ASSERT_TRUE(app.until([] { return PresetScr::loop && PresetScr::loop->clip(); }, 60)) << "the preset never loaded";
  app.world.press("Beat1");
  app.mixer().plusBPM();
  app.mixer().plusBPM();
  for (int i = 0; i < 20; ++i) app.step();
  const double rate = app.rate();
  ASSERT_NE(rate, 1.0);

  app.sync().setOn(true);
  for (int i = 0; i < 100; ++i) app.step();
  EXPECT_EQ(app.sync().peers(), 0);
  EXPECT_DOUBLE_EQ(app.rate(), rate) << "turning on alone kept the app's tempo";
  EXPECT_NEAR(app.sync().session().tempo(), rate * kPresetBpm, 1e-6) << "the session opened at ours";
  EXPECT_EQ(app.sync().corrections(), 0) << "turning on alone moved the master's beats";
  ASSERT_TRUE(app.until([&] { return app.sync().masterBarMicros() != 0; }, 5));
  // Of two sessions that meet, Link keeps the one that has been there longer (by more than
  // half a second; a closer call goes by chance).
  app.until([] { return false; }, 1.5);
  EXPECT_EQ(app.sync().corrections(), 0) << "the master moved while alone in the session (last " << app.sync().lastShiftMicros() << " us)";

  // The session now holds our beats: a peer joining sees our bar lines and our tempo.
  link_test::PeerProcess peer(QUORVEL_LINK_PEER, 90);
  ASSERT_TRUE(peer.started());
  ASSERT_TRUE(app.until([&] { return app.sync().peers() == 1; }, 10)) << "the app never saw the peer";
  for (int i = 0; i < 100; ++i) {
    const int c = app.sync().corrections();
    app.step();
    if (app.sync().corrections() != c) std::printf("correction at step %d: %.0f us\n", i, app.sync().lastShiftMicros());
  }
  EXPECT_NEAR(peer.askNumber("state"), rate * kPresetBpm, 1e-3) << "the peer took the session's tempo";
  EXPECT_DOUBLE_EQ(app.rate(), rate);
  EXPECT_EQ(app.sync().corrections(), 0) << "a peer joining moved our beats";
  // Not known for a moment after the session's beats were put on ours (see masterBarMicros).
  ASSERT_TRUE(app.until([&] { return app.sync().masterBarMicros() != 0; }, 2));
  EXPECT_LT(std::fabs(barOffset(peer, app.sync().masterBarMicros())), 1000.0) << "the peer's bars are ours";

  app.sync().setOn(false);
  for (int i = 0; i < 20; ++i) app.step();
  EXPECT_DOUBLE_EQ(app.rate(), rate) << "turning off kept the app's tempo";
  EXPECT_EQ(app.sync().corrections(), 0);
  EXPECT_TRUE(PresetScr::loop->isPlaying());
}
