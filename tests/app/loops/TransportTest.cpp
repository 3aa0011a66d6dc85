// The main-screen transport: stop and resume, reset, random start, full reset button.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/loops/LoopScreen.h"
#include "platform/engine/Object.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/Widget.h"
#include "tests/app/loops/LoopFixture.h"

using loops_test::LoopFixture;

namespace {

// Covers the whole round trip: what sounded is remembered across the stop, the pads keep their
// state, and only the loop groups come back.
TEST(Transport, StopThenGoResumesExactlyWhatPlayedInPhase) {
  LoopFixture f;
  auto& w = f.world();
  w.press("Beat1");
  w.seconds(0.1);
  w.press("Lead2");
  w.tap("Shot1");
  w.seconds(0.1);
  f.controller->AllStop();
  w.frame();
  EXPECT_TRUE(PresetScr::pause);
  EXPECT_TRUE(f.playingGroups().empty());
  EXPECT_FALSE(f.voice("Shot1")->isPlaying());
  EXPECT_EQ(f.pad("Lead2")->fi, 1);  // kept so the resume knows it
  w.seconds(0.25);
  f.controller->AllGo();
  EXPECT_FALSE(PresetScr::pause);
  EXPECT_EQ(f.playingGroups(), (std::vector<std::string>{"Beat", "Lead"}));
  // The loops began 0.1 s apart, so no fixed position is expected. In phase means standing on the
  // same sample as the master, whatever that is after the pause.
  EXPECT_EQ(f.voice("Beat")->timeSamples(), f.master()->timeSamples());
  EXPECT_EQ(f.voice("Lead")->timeSamples(), f.master()->timeSamples());
  EXPECT_TRUE(f.pad("Lead2")->indicator()->activeSelf());
  EXPECT_FALSE(f.voice("Shot1")->isPlaying());  // one-shots stay silent
}

// The master is paused directly, not through AllStop, so there is no record of playing groups and
// AllGo has only the master to start.
TEST(Transport, GoWithoutStopResumesNothingButTheMaster) {
  LoopFixture f;
  f.master()->pause();
  f.world().frame();
  f.controller->AllGo();
  EXPECT_TRUE(f.master()->isPlaying());
  EXPECT_TRUE(f.playingGroups().empty());
}

TEST(Transport, ResetSilencesEverythingClearsMarkersAndRestartsTheMaster) {
  LoopFixture f;
  auto& w = f.world();
  w.press("Beat1");
  w.press("Bass2");
  // With "rev" at 1, a press on a pad that is already playing reverses its loop instead of
  // stopping it. The setting goes back to 0 afterwards so that the later presses act as ordinary
  // ones.
  w.settings().setInt("rev", 1);
  w.press("Bass2");  // reverses the running bass loop
  w.settings().setInt("rev", 0);
  w.seconds(0.2);
  f.controller->AllReset();
  EXPECT_TRUE(f.playingGroups().empty());
  EXPECT_TRUE(PresetScr::pause);
  EXPECT_FALSE(f.pad("Bass2")->isReversed());
  // The pad's flag and the voice's pitch are checked separately, since resetting only one would
  // leave the pad and its sound disagreeing about the direction.
  EXPECT_GT(f.voice("Bass")->pitch(), 0.f);
  EXPECT_EQ(f.pad("Beat1")->fi, 0);
  EXPECT_EQ(f.pad("Bass2")->fi, 0);
  EXPECT_TRUE(f.master()->isPlaying());
  EXPECT_EQ(f.master()->timeSamples(), 0);
  w.seconds(0.2);
  EXPECT_TRUE(PresetScr::pause);  // until the next loop start
  w.press("Beat1");
  EXPECT_FALSE(PresetScr::pause);
}

// The seed fixes the draws, so the result repeats from run to run. With 1500 trials the standard
// deviation of a share of 2/3 is about 0.012, so the 0.04 allowed is a little over three of them.
TEST(Transport, RandomStartTakesEachLoopGroupWithProbabilityTwoThirdsNeverTheHoldGroup) {
  LoopFixture f;
  f.world().random().reseed(12345);
  const int trials = 1500;
  std::map<std::string, int> starts;
  std::map<std::string, int> padChoice;
  for (int t = 0; t < trials; ++t) {
    f.controller->AllRandom();
    f.world().frame();
    for (const auto& g : f.playingGroups()) ++starts[g];
    if (f.voice("Beat")->isPlaying()) ++padChoice[f.voice("Beat")->clip()->name()];
  }
  // Indexing a map adds a missing key with the value 0, so a group that was never counted compares
  // equal to 0 here.
  EXPECT_EQ(starts["E"], 0);
  for (const auto& g : loops_test::kGroupNames) {
    if (g == "E") continue;
    double share = static_cast<double>(starts[g]) / trials;
    EXPECT_NEAR(share, 2.0 / 3.0, 0.04) << g;
  }
  for (const char* clip : {"beat1", "beat2", "beat3"}) {
    // The share is taken of the starts of Beat, about 1000 of the 1500 trials, not of all trials.
    // The smaller sample spreads more, about 0.015, hence the wider tolerance.
    EXPECT_NEAR(static_cast<double>(padChoice[clip]) / starts["Beat"], 1.0 / 3.0, 0.05) << clip;
  }
}

TEST(Transport, RandomStartPlaysInPhaseFromTheMastersBeginning) {
  LoopFixture f;
  f.world().random().reseed(3);
  // Lets the master move away from 0 first, so that finding it at 0 afterwards shows that the
  // random start rewound it.
  f.world().seconds(0.3);
  f.controller->AllRandom();
  // With no group playing, the loop below would check nothing and still pass. Changing the seed
  // can bring that about, as each group may stay out.
  ASSERT_FALSE(f.playingGroups().empty());
  // Positions are read straight after the call, with no frame between, because a frame would move
  // them on from 0.
  EXPECT_EQ(f.master()->timeSamples(), 0);
  for (const auto& g : f.playingGroups()) {
    EXPECT_EQ(f.voice(g)->timeSamples(), 0) << g;
    Player* p = f.group(g);
    EXPECT_EQ(p->csound->getComponent<ScrButton>()->fi, 1) << g;
  }
}

TEST(Transport, RandomStartWithTheSameSeedRepeats) {
  // Each run builds its own fixture, so the seed is the only thing the two runs share. Clip names
  // are recorded, which covers the choice of pad as well as the choice of group.
  auto run = [](uint32_t seed) {
    LoopFixture f;
    f.world().random().reseed(seed);
    std::vector<std::string> picks;
    for (int i = 0; i < 20; ++i) {
      f.controller->AllRandom();
      f.world().frame();
      for (const auto& g : f.playingGroups()) picks.push_back(f.voice(g)->clip()->name());
    }
    return picks;
  };
  EXPECT_EQ(run(99), run(99));
}

TEST(Transport, FullResetButtonActsOnTheNextFramePausingGroupsClearingPadsAndKeepingTheMaster) {
  LoopFixture f;
  auto& w = f.world();
  LoopScreen* ls = nullptr;
  w.build([&](qv::Runtime& rt) {
    ls = rt.createObject("LoopReset")->addComponent<LoopScreen>();
    rt.createObject("RecTop")->setTag("TopBtns");
  });
  w.frame();
  // The default of -1 tells a stored 0 from a missing key, so this shows that the button's
  // component wrote the setting by its first frame.
  EXPECT_EQ(w.settings().getInt("LoopReset", -1), 0);
  w.settings().setInt("RecTop", 1);
  w.settings().setInt("Rec", 2);
  w.press("Beat2");
  w.tap("Shot2");
  w.queuePress("LoopReset", true);
  w.frame();
  // The press and its frame hook fall in the same frame here; the reset ran.
  EXPECT_TRUE(f.playingGroups().empty());
  EXPECT_FALSE(f.voice("Shot2")->isPlaying());
  EXPECT_EQ(f.pad("Beat2")->fi, 0);
  EXPECT_TRUE(f.master()->isPlaying());
  EXPECT_EQ(w.settings().getInt("LoopReset", -1), 0);
  EXPECT_EQ(w.settings().getInt("RecTop", -1), 0);
  EXPECT_EQ(w.settings().getInt("Rec", -1), 0);
  // A release alone does nothing.
  w.press("Beat3");
  // The button was not pressed again before this release, so Beat3 must play on. A reset that also
  // acted on release would silence it.
  w.release("LoopReset");
  EXPECT_TRUE(f.voice("Beat")->isPlaying());
}

// After the full reset one press on the pad that was playing starts it again, from the
// master's beginning, and it is heard.
TEST(Transport, AfterTheFullResetOnePressOnThePadThatPlayedStartsIt) {
  LoopFixture f;
  auto& w = f.world();
  w.build([&](qv::Runtime& rt) { rt.createObject("LoopReset")->addComponent<LoopScreen>(); });
  w.frame();
  w.press("Bass2");
  w.press("Lead1");
  w.seconds(0.2);
  w.queuePress("LoopReset", true);
  w.frame();
  ASSERT_TRUE(f.playingGroups().empty());
  w.seconds(0.1);
  // Takes away the audio rendered so far, so that the peak below can only come from the press that
  // follows.
  w.takeAudio();
  w.press("Bass2");
  EXPECT_EQ(f.playingGroups(), (std::vector<std::string>{"Bass"}));
  // The master kept running through the reset and another 0.1 s, yet the loop starts at 0: with no
  // other group playing, a press starts from the beginning rather than joining at the master's
  // position.
  EXPECT_EQ(f.voice("Bass")->timeSamples(), 0);
  EXPECT_TRUE(f.pad("Bass2")->indicator()->activeSelf());
  w.seconds(0.1);
  std::vector<float> out = w.takeAudio();
  // Starting from 0, the peak stays 0 for silence, so a voice that claims to play but gives no
  // sound fails the check.
  float peak = 0;
  for (float s : out) peak = std::max(peak, s);
  EXPECT_GT(peak, 0.1f);
}

TEST(Transport, ControllerIsTheFirstInstanceAndWritesItsSettings) {
  LoopFixture f;
  EXPECT_EQ(AllAudioRecorder::instance, f.controller);
  EXPECT_EQ(f.world().settings().getInt("playlist", -1), 0);
  EXPECT_EQ(f.world().settings().getInt("RecMaxTime"), 10);
  // Seven groups with three pads each make the 21 entries of lps, so a change to the fixture's
  // layout has to be carried over to these counts.
  EXPECT_EQ(f.controller->gos.size(), 7u);
  EXPECT_EQ(f.controller->lps.size(), 21u);
  EXPECT_EQ(f.controller->fxs.size(), 2u);
}

// The extra width is 1301 - 1080 = 221, and half of it is 110.5. The expected 110 shows that the
// fraction is dropped, which an even difference would not reveal.
TEST(Transport, ControllerAimsTheListSlideAtHalfTheExtraWidth) {
  qv::test::World w({.audio = false});
  qv::ui::TweenPosition* slide = nullptr;
  w.build([&](qv::Runtime& rt) {
    auto* top = rt.createObject("TopPanel")->addComponent<qv::ui::Widget>(1080, 150);
    qv::Object* list = rt.createObject("SpisokBG");
    auto* bg = list->addComponent<qv::ui::Widget>(1301, 900);
    slide = list->addComponent<qv::ui::TweenPosition>();
    auto* c = rt.createObject("Controller")->addComponent<AllAudioRecorder>();
    // Both widgets are assigned after addComponent has returned, so the controller cannot use them
    // in its constructor and must work out the slide later.
    c->TopPanel = top;
    c->SpisokBG = bg;
  });
  EXPECT_EQ(slide->to, (qv::Vec3{110, 0, 0}));
}

}  // namespace
