// The main screen played from a grid on a JACK server of the test's own (dummy driver): the
// grid's notes press the pads through the interface's path, its control changes move the
// mix, its lights follow the pads, and learn mode binds and stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "app/effects/EffectSwitch.h"
#include "app/effects/FXSquer_Scr.h"
#include "app/effects/Mixer.h"
#include "app/loops/LaunchQuantize.h"
#include "app/loops/Player.h"
#include "app/midi/MidiController.h"
#include "app/midi/MidiMapFile.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/midi/MidiPorts.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/Slider.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"
#include "tests/platform/midi/JackServer.h"
#include "tests/platform/midi/TestDevice.h"

using namespace qv::app;

namespace {

using qv::midi::MidiMessage;
using qv::midi::MidiPorts;
using qv::test::JackServer;

// Velocities of the default palette: 16 x colour + 4 lit, 8 pending, 12 playing.
constexpr int kBeatLit = 4, kBeatPlaying = 12;

class GridPlaysTheMainScreen : public ::testing::Test {
 protected:
  // The ports and the grid stay for the whole program, as a device stays plugged in while the
  // app runs; each test has a main screen of its own. (JACK clients coming and going by the
  // dozen in one process is what the ports tests do; here it would only slow things down.)
  static void SetUpTestSuite() {
    if (!JackServer::shared().ready()) return;
    MidiPorts::Options o;
    o.backends = {MidiPorts::Backend::Jack};
    o.input = o.output = "Grid";
    ports = new MidiPorts(o);
    if (!JackServer::retry([] { return ports->open(); })) return;
    grid = new qv::test::TestDevice();
  }
  static void TearDownTestSuite() {
    delete grid;
    delete ports;
    grid = nullptr;
    ports = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(grid) << "jackd (dummy driver) did not start, or the ports did not open on it";
    qv::test::WorldOptions wo;
    wo.registerScenes = qv::scenes::registerAppScenes;
    world = std::make_unique<qv::test::World>(wo);
    world->runtime().services().set<MidiPorts>(ports);
    ASSERT_TRUE(world->loadScene("ios"));
    ASSERT_TRUE(waitFor([&] { return !ports->connectedInput().empty() && !ports->connectedOutput().empty(); }));
    // The first preset is in once its pads light.
    ASSERT_TRUE(waitFor([&] { return grid->lastVelocity(56) == kBeatLit; }))
        << "Beat1 never lit: its last velocity " << grid->lastVelocity(56) << ", " << grid->received().size()
        << " messages received of " << controller()->lightsSent() << " sent";
    // What an earlier test's grid sent last may still be on its way: a test starts once the
    // input has been quiet for a few of the server's cycles.
    uint64_t seen = ~uint64_t{0};
    ASSERT_TRUE(JackServer::waitFor([&] { return controller()->handled() == seen; }, [&] {
      seen = controller()->handled();
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      while (std::chrono::steady_clock::now() < until) world->frame();
    }));
  }
  void TearDown() override { world.reset(); }

  // Steps frames of the world until `done`, against a wall-clock deadline: JACK runs in real
  // time, the world on its virtual clock.
  bool waitFor(const std::function<bool()>& done) {
    return JackServer::waitFor(done, [this] {
      world->frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  qv::AudioSource* voice(const char* object) { return world->find(object)->getComponent<qv::AudioSource>(); }
  Player* group(const char* object) { return world->find(object)->getComponent<Player>(); }
  bool playing(const char* groupName, const char* pad) {
    return voice(groupName)->isPlaying() && group(groupName)->csound == world->find(pad);
  }
  midimap::MidiController* controller() { return world->find("Midi")->getComponent<midimap::MidiController>(); }
  ::Mixer* mixer() { return world->find("Main Camera")->getComponent<::Mixer>(); }

  static inline MidiPorts* ports = nullptr;
  static inline qv::test::TestDevice* grid = nullptr;
  std::unique_ptr<qv::test::World> world;
};

TEST_F(GridPlaysTheMainScreen, NotesPressPadsTheHoldRowHoldsAndTheLightsFollow) {
  grid->send(MidiMessage::noteOn(0, 56, 100));  // top row, first column: Beat1
  ASSERT_TRUE(waitFor([&] { return playing("Beat", "Beat1"); }));
  ASSERT_TRUE(waitFor([&] { return grid->lastVelocity(56) == kBeatPlaying; }));
  grid->send(MidiMessage::noteOff(0, 56));  // a loop pad's release changes nothing
  // Bottom row: Shot1, once its sound is in (its light: the one-shots' colour 7, lit).
  ASSERT_TRUE(waitFor([&] { return grid->lastVelocity(0) == 7 * 16 + 4; }));
  grid->send(MidiMessage::noteOn(0, 0, 100));
  ASSERT_TRUE(waitFor([&] { return voice("Shot1")->isPlaying(); }));
  EXPECT_TRUE(playing("Beat", "Beat1"));

  // The fx row (notes 24..29) sounds while its note is held.
  grid->send(MidiMessage::noteOn(0, 25, 100));
  ASSERT_TRUE(waitFor([&] { return voice("E")->isPlaying() && group("E")->csound == world->find("Fx2"); }));
  world->seconds(0.3);
  EXPECT_TRUE(voice("E")->isPlaying());
  grid->send(MidiMessage::noteOff(0, 25));
  ASSERT_TRUE(waitFor([&] { return !voice("E")->isPlaying(); }));

  // A burst over the bass row, played in order: each press moves the row to its pad, so the
  // last one (the 1000th, on Bass4) is the one that plays.
  const uint64_t before = controller()->handled();
  for (int i = 0; i < 1000; ++i) grid->send(MidiMessage::noteOn(0, 48 + i % 6, 100));
  ASSERT_TRUE(waitFor([&] { return controller()->handled() >= before + 1000; }));
  EXPECT_EQ(controller()->handled(), before + 1000);
  EXPECT_TRUE(playing("Bass", "Bass4"));
  EXPECT_EQ(ports->dropped(), 0u);
}

TEST_F(GridPlaysTheMainScreen, APadWaitingForTheBarLightsPendingThenPlaying) {
  LaunchQuantize::instance->setMode(LaunchQuantize::kBar);
  grid->send(MidiMessage::noteOn(0, 56, 100));  // the first start has no bar to wait for
  ASSERT_TRUE(waitFor([&] { return playing("Beat", "Beat1"); }));
  grid->send(MidiMessage::noteOn(0, 48, 100));  // Bass1 (colour 1) waits for the bar
  ASSERT_TRUE(waitFor([&] { return grid->lastVelocity(48) == 16 + 8; }));
  EXPECT_FALSE(voice("Bass")->isPlaying());
  ASSERT_TRUE(waitFor([&] { return playing("Bass", "Bass1") && grid->lastVelocity(48) == 16 + 12; }));
}

TEST_F(GridPlaysTheMainScreen, ControlChangesMoveTempoTransposeTheGroupVolumesAndTheXyPad) {
  struct Case {
    int cc, value;
    std::function<bool()> done;
  };
  auto* s0 = world->find("SlidersPanel/S0")->getComponent<qv::ui::Slider>();
  auto* xy = world->find("FXController")->getComponent<FXSquer_Scr>();
  const std::vector<Case> cases = {
      {55, 127, [&] { return mixer()->bpm == ::Mixer::kMax && mixer()->bpmL == 150; }},
      {55, 0, [&] { return mixer()->bpm == ::Mixer::kMin; }},
      {55, 64, [&] { return mixer()->bpm == 100 && mixer()->bpmL == 100; }},  // the centre: as it starts
      {56, 127, [&] { return mixer()->trnsp == ::Mixer::kMax; }},
      {48, 0, [&] { return s0->value() == 0; }},
      {48, 127, [&] { return s0->value() == 1; }},
      // The XY pad engages (an effect switch on) off the centre, with the marker at the edge.
      {57, 127, [&] { return EffectSwitch::anyOn() && xy->circle->transform().localPosition.x == xy->dz.x; }},
      {57, 64, [&] { return xy->circle->transform().localPosition.x == 0; }},
  };
  for (const Case& c : cases) {
    // A control change says where a control stands, so it may come again until it is through.
    EXPECT_TRUE(JackServer::waitFor(c.done, [&] {
      grid->send(MidiMessage::controlChange(0, c.cc, c.value));
      world->frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    })) << "CC " << c.cc << " = " << c.value;
  }
}

TEST_F(GridPlaysTheMainScreen, LearnModeBindsTheTouchedPadToTheNextControlAndStoresIt) {
  midimap::MidiController* c = controller();
  c->setLearning(true);
  world->pointerOn("Beat2", {0, 0}, qv::PointerEvent::Kind::Down);
  world->pointerOn("Beat2", {0, 0}, qv::PointerEvent::Kind::Up);
  EXPECT_EQ(c->armed(), "Beat2");
  // The touch played the pad as any touch does; a second one stops it again.
  world->tap("Beat2");
  grid->send(MidiMessage::controlChange(2, 20, 127));
  ASSERT_TRUE(waitFor([&] { return c->lastLearned() == "Beat2"; }));
  c->setLearning(false);
  const midimap::MidiMap stored = midimap::MidiMapFile(c->mapFile()).load();
  const midimap::Binding* b = stored.find(MidiMessage::controlChange(2, 20, 127));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->target, "Beat2");

  const bool wasPlaying = playing("Beat", "Beat2");
  grid->send(MidiMessage::controlChange(2, 20, 0));
  grid->send(MidiMessage::controlChange(2, 20, 127));  // a press on the way up
  ASSERT_TRUE(waitFor([&] { return playing("Beat", "Beat2") != wasPlaying; }));
}

TEST_F(GridPlaysTheMainScreen, OnlyChangedLightsGoOutUntilTheNextPresetSendsThemAll) {
  midimap::MidiController* c = controller();
  // Past the second full refresh that follows a new connection.
  world->seconds(midimap::MidiController::kRefreshAgainSeconds + 0.5);
  const uint64_t settled = c->lightsSent();
  world->seconds(1.0);
  EXPECT_EQ(c->lightsSent(), settled) << "unchanged lights were sent again";
  const size_t received = grid->received().size();
  world->tap("NextPreset");
  // Every note of the map with a pad (54 of them) is sent again, and reaches the grid.
  ASSERT_TRUE(waitFor([&] { return c->lightsSent() >= settled + 54; }));
  ASSERT_TRUE(waitFor([&] { return grid->received().size() >= received + 54; }));
}

TEST_F(GridPlaysTheMainScreen, ThePortListsOfferTheGridAndNoneDisconnectsIt) {
  world->tap("SettingsButton");
  world->frame();
  auto* out = world->find("MidiOutList")->getComponent<qv::ui::PopupList>();
  auto* in = world->find("MidiInList")->getComponent<qv::ui::PopupList>();
  EXPECT_EQ(in->value(), "Grid");
  ASSERT_GE(out->items().size(), 2u);
  EXPECT_EQ(out->items()[0], "NONE");
  EXPECT_NE(std::find(in->items().begin(), in->items().end(), "Grid:Grid"), in->items().end());
  // As a script does it: open the list, tap the item by its name.
  world->tap("MidiOutList");
  world->tap("NONE");
  EXPECT_EQ(ports->output(), "");
  EXPECT_EQ(ports->connectedOutput(), "");
  world->tap("MidiOutList");
  world->tap("Grid-01:Grid");
  EXPECT_EQ(ports->connectedOutput(), "Grid-01:Grid");
}

}  // namespace
