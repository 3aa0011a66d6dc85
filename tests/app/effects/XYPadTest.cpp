// The XY pad on the real main scene: what the first touch selects and applies, the effect
// values at the pad's edges and corners (one event behind the finger), what the low-pass and
// the reverb do to the rendered mix, a click-free release and a marker with no travel.
#include <gtest/gtest.h>

#include <cmath>

#include "app/effects/EffectSwitch.h"
#include "app/effects/FXSwitcher_Biquad.h"
#include "app/common/Texturer.h"
#include "platform/engine/Object.h"
#include "platform/ui/Widget.h"
#include "tests/app/effects/EffectsFixture.h"

using namespace qv::app;

namespace effects_test {
namespace {

using Kind = qv::PointerEvent::Kind;

void selectEffect(EffectsFixture& f, const char* button) {
  f.press(f.w().find(button));
  f.release(f.w().find(button));
}

TEST(XYPad, TheFirstTouchSelectsLowPassAppliesItsCentreAndRoutesTheMixThroughIt) {
  EffectsFixture f;
  f.openEffectsView();
  ASSERT_FALSE(EffectSwitch::anyOn());
  f.pointer(Kind::Down, 0.5f, 0.5f);
  EXPECT_TRUE(FXSwitcher_Biquad::FXBiquad);
  EXPECT_TRUE(f.w().find("ButtonLowPass")->getComponent<Texturer>()->fi);
  EXPECT_EQ(f.pad().V_type, 0);
  EXPECT_FLOAT_EQ(f.mixer().parameter("Cut"), 5150);  // the centre: the marker stood there
  EXPECT_FLOAT_EQ(f.mixer().parameter("Res"), 1.5f);
  EXPECT_EQ(f.voice("Beat")->outputGroup(), f.mixer().m[1]);
  EXPECT_GT(f.w().find("circle")->transform().localPosition.x, 0) << "the marker jumps to the finger";

  f.pointer(Kind::Up, 0.5f, 0.5f);
  EXPECT_EQ(f.voice("Beat")->outputGroup(), f.mixer().m[0]);
  EXPECT_FLOAT_EQ(f.mixer().parameter("Cut"), 5150);
  EXPECT_EQ(f.w().find("circle")->transform().localPosition.x, 0);
}

// Letting go of the delay routes the mix back to plain but leaves the line's time and feedback
// as they were, so the echoes already in it ring out instead of jumping to the centre's.
TEST(XYPad, LettingGoOfTheDelayKeepsItsTimeAndFeedback) {
  EffectsFixture f;
  f.openEffectsView();
  selectEffect(f, "ButtonDelay");
  f.pointer(Kind::Down, 0.5f, -0.5f);
  f.dragTo(1, 1);
  ASSERT_FLOAT_EQ(f.mixer().parameter("Delay"), 400);
  f.pointer(Kind::Up, 1, 1);
  EXPECT_EQ(f.voice("Beat")->outputGroup(), f.mixer().m[0]);
  EXPECT_FLOAT_EQ(f.mixer().parameter("Delay"), 400);
  EXPECT_FLOAT_EQ(f.mixer().parameter("Decay"), 0.4f);
}

TEST(XYPad, EdgesAndCornersGiveTheirValuesOnTheFollowingEvent) {
  struct Case {
    const char* button;  // nullptr: low-pass through the first touch
    float fx, fy;
    const char* first;
    float firstValue;
    const char* second;
    float secondValue;
  };
  const Case cases[] = {
      {nullptr, -1.5f, 0, "Cut", 300, "Res", 1.5f},
      {nullptr, 1, 0, "Cut", 10000, "Res", 1.5f},
      {"ButtonHiPass", 1, -1, "HiCut", 10000, "HiRes", 0},
      {"ButtonDelay", 0, 1, "Delay", 200, "Decay", 0.4f},
      {"ButtonDelay", -1, -1, "Delay", 0, "Decay", 0},
      {"ButtonReverb", 1, 1, "Rev", 2000, "Refl", 2000},
      {"ButtonReverb", 0, 0, "Rev", 0, "Refl", 0},
  };
  for (const Case& c : cases) {
    EffectsFixture f;
    f.openEffectsView();
    if (c.button) selectEffect(f, c.button);
    f.pointer(Kind::Down, 0.5f, -0.5f);
    f.dragTo(c.fx, c.fy);
    EXPECT_FLOAT_EQ(f.mixer().parameter(c.first), c.firstValue) << c.first << " " << c.fx << "," << c.fy;
    EXPECT_FLOAT_EQ(f.mixer().parameter(c.second), c.secondValue) << c.second << " " << c.fx << "," << c.fy;
  }
}

TEST(XYPad, TheFarLeftLowPassTakesAtLeastTwentyDecibelsAboveTwoKilohertz) {
  EffectsFixture f;
  f.openEffectsView();
  f.mixer().Room(-10000);
  f.playOn("Pads", noiseClip(0.3f));
  const double dry = energyAbove(f.render(0.5), 2000);
  f.pointer(Kind::Down, 0, 0);
  f.dragTo(-1, 0);
  f.w().seconds(0.1);
  const double wet = energyAbove(f.render(0.5), 2000);
  EXPECT_LT(10 * std::log10(wet / dry), -20);
}

TEST(XYPad, TheReverbCornerStaysAtOrBelowTheDryLevelAndNeverClips) {
  EffectsFixture f;
  f.openEffectsView();
  f.w().tap("Beat1");
  f.w().tap("Bass1");
  f.w().tap("Lead2");
  f.w().seconds(1.0);
  const std::vector<float> dry = f.render(4.0);
  selectEffect(f, "ButtonReverb");
  f.pointer(Kind::Down, 0, 0);
  f.dragTo(1, 1);
  ASSERT_FLOAT_EQ(f.mixer().parameter("Rev"), 2000);
  f.w().seconds(1.0);  // the tail builds up
  const std::vector<float> wet = f.render(4.0);
  EXPECT_LE(rms(wet), rms(dry));
  EXPECT_LT(peak(wet), 1.0);
}

TEST(XYPad, TheReleaseRoutesBackToPlainWithoutAClick) {
  EffectsFixture f;
  f.openEffectsView();
  f.mixer().Room(-10000);
  f.playOn("Lead", sineClip(220, 0.5f));
  f.pointer(Kind::Down, 0, 0);
  f.dragTo(-1, 1);  // cut-off 300 Hz, resonance 3: the sine comes out changed
  f.w().seconds(0.3);
  f.w().takeAudio();
  f.pointer(Kind::Up, -1, 1);
  f.w().seconds(0.3);
  const std::vector<float> around = f.w().takeAudio();
  EXPECT_EQ(f.voice("Lead")->outputGroup(), f.mixer().m[0]);
  // The steepest step of a 220 Hz sine of amplitude 0.5 is 0.016 per frame; a click is far more.
  double steepest = 0;
  for (size_t i = 1; i < around.size() / 2; ++i)
    steepest = std::max(steepest, double(std::fabs(around[2 * i] - around[2 * (i - 1)])));
  EXPECT_LT(steepest, 0.05);
}

TEST(XYPad, SwitchingEffectsWhileHeldRoutesThroughTheNewEffect) {
  EffectsFixture f;
  f.openEffectsView();
  f.pointer(Kind::Down, 0.2f, 0.2f);
  EXPECT_EQ(f.voice("Beat")->outputGroup(), f.mixer().m[1]);
  f.press(f.w().find("ButtonDelay"));
  EXPECT_EQ(f.pad().V_type, 2);
  EXPECT_EQ(f.voice("Beat")->outputGroup(), f.mixer().m[3]);
  f.pointer(Kind::Up, 0.2f, 0.2f);
  EXPECT_EQ(f.voice("Beat")->outputGroup(), f.mixer().m[0]);
}

TEST(XYPad, AMarkerAsLargeAsThePadGivesZeroOnThatAxis) {
  EffectsFixture f;
  f.openEffectsView();
  auto* marker = f.w().find("circle")->getComponent<qv::ui::Widget>();
  auto* square = f.w().find("FXController")->getComponent<qv::ui::Widget>();
  marker->setSize(square->width(), 128);
  f.pad().onStart();  // measures the travel again
  EXPECT_EQ(f.pad().dz.x, 0);
  f.pointer(Kind::Down, 0.9f, 0.9f);
  f.dragTo(0.9f, 0.9f);
  EXPECT_EQ(f.pad().Set.x, 0);
  EXPECT_GT(f.pad().Set.y, 0.8f);
  EXPECT_FLOAT_EQ(f.mixer().parameter("Cut"), 5150);
}

// The master's safety limiter keeps every corner of every effect, at the fastest tempo and the
// highest transpose with six loops and a one-shot, at or below -1 dBFS.
TEST(XYPad, NoControlCombinationDrivesTheOutputAboveMinusOneDecibel) {
  const char* effects[] = {"ButtonLowPass", "ButtonHiPass", "ButtonDelay", "ButtonReverb"};
  for (const char* effect : effects) {
    for (float corner : {-1.0f, 1.0f}) {
      EffectsFixture f;
      f.openEffectsView();
      for (const char* pad : {"Beat1", "Bass1", "Lead1", "Pad1", "Perc1", "Vox1"}) f.w().tap(pad);
      for (int i = 0; i < 50; ++i) {
        f.mixer().plusBPM();
        f.mixer().plusTransp();
      }
      selectEffect(f, effect);
      f.pointer(Kind::Down, 0, 0);
      f.dragTo(corner, corner);
      f.w().key(qv::Key::F1, true);
      f.w().frame();
      f.w().key(qv::Key::F1, false);
      EXPECT_LE(dB(peak(f.render(4.0))), -1.0) << effect << " " << corner;
    }
  }
}

}  // namespace
}  // namespace effects_test
