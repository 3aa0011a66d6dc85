// Pad groups and the master loop: starting in phase, switching, stopping, holding, reversing.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "tests/app/loops/LoopFixture.h"

using loops_test::LoopFixture;

namespace {

bool lit(ScrButton* pad) { return pad->indicator()->activeSelf(); }

TEST(PadGroup, FirstLoopRestartsTheMasterAndStartsFromItsBeginning) {
  LoopFixture f;
  f.world().seconds(0.3);
  EXPECT_GT(f.master()->timeSamples(), 4000);  // running since the preset load
  f.world().press("Beat2");
  EXPECT_EQ(f.master()->timeSamples(), 0);
  EXPECT_EQ(f.voice("Beat")->timeSamples(), 0);
  EXPECT_FLOAT_EQ(PresetScr::tau, 0.f);
  EXPECT_FALSE(PresetScr::pause);
  EXPECT_EQ(f.voice("Beat")->clip()->name(), "beat2");
  EXPECT_TRUE(lit(f.pad("Beat2")));
  EXPECT_EQ(f.pad("Beat2")->label->color(), qv::Color::black());
  f.world().seconds(0.1);
  EXPECT_NEAR(PresetScr::tau, 0.1f, 0.03f);  // sampled on fixed ticks
}

// The left channel carries Beat, the right Bass: their ramps must wrap on the same frame.
TEST(PadGroup, SecondGroupIsSampleExactlyInPhaseAndStaysSo) {
  LoopFixture f;
  f.voice("Beat")->setPanStereo(-1);
  f.voice("Bass")->setPanStereo(1);
  f.world().press("Beat1");
  f.world().seconds(0.37);
  f.world().press("Bass3");
  f.world().takeAudio();
  f.world().seconds(1.0);
  std::vector<float> early = f.world().takeAudio();
  int64_t left = LoopFixture::nextWrap(early, 0, 2000);
  int64_t right = LoopFixture::nextWrap(early, 1, 2000);
  ASSERT_GE(left, 0);
  EXPECT_EQ(left, right);

  f.world().seconds(60);
  f.world().takeAudio();
  f.world().seconds(1.0);
  std::vector<float> late = f.world().takeAudio();
  left = LoopFixture::nextWrap(late, 0, 0);
  right = LoopFixture::nextWrap(late, 1, 0);
  ASSERT_GE(left, 0);
  EXPECT_EQ(left, right);
  // Same values frame by frame too (both at gain 1 on their side).
  for (int64_t i = left; i < left + 1000; ++i) ASSERT_EQ(late[2 * i], late[2 * i + 1]) << i;
}

TEST(PadGroup, SwitchingPadsInTheOnlyPlayingGroupRestartsFromZero) {
  LoopFixture f;
  f.world().press("Lead1");
  f.world().seconds(0.3);
  f.world().press("Lead3");
  EXPECT_EQ(f.voice("Lead")->clip()->name(), "lead3");
  EXPECT_EQ(f.voice("Lead")->timeSamples(), 0);
  EXPECT_EQ(f.master()->timeSamples(), 0);
  EXPECT_FALSE(lit(f.pad("Lead1")));
  EXPECT_EQ(f.pad("Lead1")->fi, 0);
  EXPECT_TRUE(lit(f.pad("Lead3")));
}

TEST(PadGroup, SecondGroupStartsAtTheMasterPosition) {
  LoopFixture f;
  f.world().press("Beat1");
  f.world().seconds(0.2);
  int64_t before = f.master()->timeSamples();
  f.world().press("Perc2");
  EXPECT_GT(before, 0);
  EXPECT_EQ(f.voice("Perc")->timeSamples(), f.master()->timeSamples());
  EXPECT_GT(f.master()->timeSamples(), before);  // the master was not restarted
}

TEST(PadGroup, PressingThePadThatIsOnStopsItsGroupAndAgainStartsIt) {
  LoopFixture f;
  f.world().press("Vox2");
  ASSERT_TRUE(f.voice("Vox")->isPlaying());
  f.world().press("Vox2");
  EXPECT_FALSE(f.voice("Vox")->isPlaying());
  EXPECT_FALSE(f.group("Vox")->isPlaying);
  EXPECT_FALSE(lit(f.pad("Vox2")));
  EXPECT_EQ(f.pad("Vox2")->label->color(), qv::Color::white());
  f.world().press("Vox2");
  EXPECT_TRUE(f.voice("Vox")->isPlaying());
  EXPECT_EQ(f.pad("Vox2")->fi, 1);
}

TEST(PadGroup, HoldGroupDoesNotKeepTheMasterFromRestarting) {
  LoopFixture f;
  f.world().press("Fx1");
  f.world().seconds(0.3);
  ASSERT_TRUE(f.voice("E")->isPlaying());
  f.world().press("Beat1");
  EXPECT_EQ(f.master()->timeSamples(), 0);
}

TEST(PadGroup, PadCaptionIsTheClipNameUpperCasedWithoutItsLastCharacter) {
  LoopFixture f;
  EXPECT_EQ(f.pad("Bass2")->label->text(), "BASS");
  f.group("Bass")->ac[1] = loops_test::rampClip("k", 100);
  f.pad("Bass2")->Starter(1);
  EXPECT_EQ(f.pad("Bass2")->label->text(), "");
  EXPECT_EQ(f.pad("Bass2")->number, 1);
}

TEST(PadGroup, EmptyClipEntryShowsThePadOnButStaysSilent) {
  LoopFixture f;
  f.group("Pads")->ac[0] = nullptr;
  f.world().press("Pad1");
  EXPECT_TRUE(lit(f.pad("Pad1")));
  EXPECT_FALSE(f.voice("Pads")->isPlaying());
}

// --- Hold group ---------------------------------------------------------------------------

TEST(HoldGroup, SoundsFromTheNextFixedTickAndStopsRewoundAfterRelease) {
  LoopFixture f;
  auto& w = f.world();
  w.seconds(0.105);  // between two fixed ticks
  int64_t ticks = w.runtime().time().fixedTickCount;
  w.queuePress("Fx2", true);
  w.frame(0.001);
  ASSERT_EQ(w.runtime().time().fixedTickCount, ticks);
  EXPECT_FALSE(f.voice("E")->isPlaying());
  w.frame(0.02);
  EXPECT_TRUE(f.voice("E")->isPlaying());
  EXPECT_EQ(f.voice("E")->clip()->name(), "fx2");
  EXPECT_LT(f.voice("E")->timeSamples(), 900);  // from its beginning, not the master's place
  EXPECT_TRUE(lit(f.pad("Fx2")));
  w.seconds(0.3);
  w.release("Fx2");
  w.frame(0.02);
  EXPECT_FALSE(f.voice("E")->isPlaying());
  EXPECT_EQ(f.voice("E")->timeSamples(), 0);
  EXPECT_FALSE(lit(f.pad("Fx2")));
  w.takeAudio();
  w.seconds(0.2);
  for (float s : w.takeAudio()) ASSERT_EQ(s, 0.f);
}

TEST(HoldGroup, PressAndReleaseInsideOneFixedTickLeavesNoSound) {
  LoopFixture f;
  auto& w = f.world();
  w.seconds(0.105);
  w.takeAudio();
  w.queuePress("Fx1", true);
  w.queuePress("Fx1", false);
  w.frame(0.001);
  w.seconds(0.3);
  EXPECT_FALSE(f.voice("E")->isPlaying());
  EXPECT_FALSE(lit(f.pad("Fx1")));
  for (float s : w.takeAudio()) ASSERT_EQ(s, 0.f);
}

// Two hold pads in every order, with a release and a press also falling in one frame: while
// any hold pad is down the row plays the last one pressed (from its beginning), and it stops
// when the last one is released. Heard on the rendered mix: the hold group alone plays, so the
// output is its ramp.
TEST(HoldGroup, TheRowFollowsTheLastPadPressedUntilTheLastIsReleased) {
  struct Step {
    std::vector<std::pair<const char*, bool>> events;  // one frame's presses and releases
    const char* sounding;                              // nullptr: silent
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"1 down, 2 down, 1 up, 2 up",
       {{{{"Fx1", true}}, "fx1"},
        {{{"Fx2", true}}, "fx2"},
        {{{"Fx1", false}}, "fx2"},
        {{{"Fx2", false}}, nullptr}}},
      {"1 down, 2 down, 2 up, 1 up",
       {{{{"Fx1", true}}, "fx1"},
        {{{"Fx2", true}}, "fx2"},
        {{{"Fx2", false}}, "fx1"},
        {{{"Fx1", false}}, nullptr}}},
      {"2 down, 1 down, 2 up, 1 up",
       {{{{"Fx2", true}}, "fx2"},
        {{{"Fx1", true}}, "fx1"},
        {{{"Fx2", false}}, "fx1"},
        {{{"Fx1", false}}, nullptr}}},
      {"1 down, then 1 up and 2 down in one frame",
       {{{{"Fx1", true}}, "fx1"}, {{{"Fx1", false}, {"Fx2", true}}, "fx2"}, {{{"Fx2", false}}, nullptr}}},
      {"1 down, then 2 down and 1 up in one frame",
       {{{{"Fx1", true}}, "fx1"}, {{{"Fx2", true}, {"Fx1", false}}, "fx2"}, {{{"Fx2", false}}, nullptr}}},
      {"both down in one frame, both up in one frame",
       {{{{"Fx1", true}, {"Fx2", true}}, "fx2"}, {{{"Fx2", false}, {"Fx1", false}}, nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopFixture f;
    auto& w = f.world();
    w.seconds(0.1);
    for (size_t k = 0; k < c.steps.size(); ++k) {
      const Step& step = c.steps[k];
      SCOPED_TRACE("step " + std::to_string(k));
      for (const auto& [pad, down] : step.events) w.queuePress(pad, down);
      w.frame(0.001);
      w.frame(0.02);  // a fixed tick acts on it
      w.takeAudio();
      w.seconds(0.1);
      std::vector<float> out = w.takeAudio();
      qv::AudioSource* e = f.voice("E");
      if (!step.sounding) {
        EXPECT_FALSE(e->isPlaying());
        for (float s : out) ASSERT_EQ(s, 0.f);
        continue;
      }
      ASSERT_TRUE(e->isPlaying());
      EXPECT_EQ(e->clip()->name(), step.sounding);
      EXPECT_TRUE(lit(f.pad(std::string("Fx") + step.sounding[2])));
      // Started from its beginning in the step's tick: a rising ramp, well past silence.
      ASSERT_GT(out.size(), 2u * 4000);
      EXPECT_GT(out[2 * 4000], out[2 * 1000]);
      EXPECT_GT(out[2 * 4000], 0.1f);
    }
  }
}

// --- Reverse ------------------------------------------------------------------------------

TEST(Reverse, CurrentPadFlipsTheRunningLoopAtOnceOtherPadsOnlyToggleTheirMarker) {
  LoopFixture f;
  auto& w = f.world();
  f.voice("Beat")->setPanStereo(-1);
  w.press("Beat1");
  w.seconds(0.2);
  w.settings().setInt("rev", 1);
  w.takeAudio();
  w.press("Beat1");
  EXPECT_LT(f.voice("Beat")->pitch(), 0.f);
  EXPECT_TRUE(f.pad("Beat1")->isReversed());
  EXPECT_TRUE(f.voice("Beat")->isPlaying());
  w.seconds(0.1);
  std::vector<float> out = w.takeAudio();
  // Well after the press block the ramp runs downwards.
  const size_t n = out.size() / 2;
  ASSERT_GT(n, 3000u);
  EXPECT_LT(out[2 * (n - 1)], out[2 * (n - 1000)]);

  w.press("Beat2");
  EXPECT_TRUE(f.pad("Beat2")->isReversed());
  EXPECT_EQ(f.voice("Beat")->clip()->name(), "beat1");  // nothing started or stopped
  EXPECT_LT(f.voice("Beat")->pitch(), 0.f);

  // Out of reverse mode, Beat2 starts backwards because of its marker.
  w.settings().setInt("rev", 0);
  w.press("Beat2");
  EXPECT_EQ(f.voice("Beat")->clip()->name(), "beat2");
  EXPECT_LT(f.voice("Beat")->pitch(), 0.f);
  w.press("Beat2");
  w.press("Beat3");
  EXPECT_GT(f.voice("Beat")->pitch(), 0.f);
}

}  // namespace

namespace {

TEST(PadGroup, APadOfNoGroupSwitchesItsStateOnAPress) {
  qv::test::World w({.audio = false});
  ScrButton* mic = nullptr;
  w.build([&](qv::Runtime& rt) {
    qv::Object* row = rt.createObject("MicRow");
    mic = rt.createObject("M1", row)->addComponent<ScrButton>();
  });
  w.frame();
  ASSERT_EQ(mic->player, nullptr);
  w.press("M1");
  EXPECT_EQ(mic->fi, 1);
  w.release("M1");
  w.press("M1");
  EXPECT_EQ(mic->fi, 0);
}

}  // namespace
