/*
 * Steps a scene in small fixed frames and samples scale, colour and tween values to check two
 * interface animations. AnimationButton pulses the scale of its object and fades a shine sprite,
 * optionally at a reduced rate; tweenfrom copies the object's position into the start of its tween
 * after a short delay. The expected values depend on the frame length passed in, since the world's
 * time moves only when a test steps it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/shell/AnimationButton.h"
#include "app/shell/tweenfrom.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenPosition.h"
#include "tests/harness/World.h"

namespace {

// Sets scale, mode and sprite while the scene is being built, so the animation takes them up from
// its first frame.
struct ButtonWorld {
  explicit ButtonWorld(bool scaling, float startScale = 1.0f) {
    world.build([&](qv::Runtime& rt) {
      qv::Object* b = rt.createObject("Rec");
      b->transform().localScale = {startScale, startScale, startScale};
      anim = b->addComponent<AnimationButton>();
      anim->isScaling = scaling;
      anim->shineImage = rt.createObject("Shine", b)->addComponent<qv::ui::Sprite>("shine");
    });
  }
  qv::test::World world;
  AnimationButton* anim = nullptr;
};

TEST(AnimationButton, PulsesFromItsOwnScaleAndShinesOnceASecond) {
  ButtonWorld b(true, 1.5f);
  // The extremes start outside any possible scale, so the first sample replaces both.
  float low = 10, high = 0, alphaAtHalf = -1, alphaAtOne = -1;
  for (int f = 1; f <= 200; ++f) {  // 2 s at 100 frames a second
    b.world.frame(0.01);
    const float s = b.anim->object().transform().localScale.x;
    low = std::min(low, s);
    high = std::max(high, s);
    if (f == 150) alphaAtHalf = b.anim->shineImage->color().a;  // 1.5 s: the second peak
    if (f == 200) alphaAtOne = b.anim->shineImage->color().a;
  }
  // The pulse shrinks by 0.2 from the button's own scale of 1.5 and does not assume a scale of 1.
  // The shine peaks at 0.5 s and 1.5 s and is dark again at 2 s.
  EXPECT_NEAR(low, 1.3f, 0.002f);
  EXPECT_NEAR(high, 1.5f, 0.002f);
  EXPECT_NEAR(alphaAtHalf, 1.0f, 0.01f);
  EXPECT_NEAR(alphaAtOne, 0.0f, 0.01f);
  EXPECT_EQ(b.anim->object().transform().localScale.z, b.anim->object().transform().localScale.x);
}

// At a rate of 10, the scale and the shine change together, on at most one frame in a tenth
// of a second, keep to a few levels (so the pictures repeat) and still cover the pulse's
// whole range.
TEST(AnimationButton, AtALowRateTheValuesStepTogetherAFewTimesASecond) {
  ButtonWorld b(true, 1.5f);
  b.anim->maxUpdatesPerSecond = 10;
  // lastChange starts far in the past so that the first change does not count as a short gap.
  int changes = 0, closest = 1000, lastChange = -1000;
  float low = 10, lastScale = 1.5f, lastAlpha = 0;
  std::set<float> scales, alphas;
  for (int f = 0; f < 200; ++f) {  // 2 s at 100 frames a second
    b.world.frame(0.01);
    const float s = b.anim->object().transform().localScale.x, a = b.anim->shineImage->color().a;
    if (s != lastScale || a != lastAlpha) {
      ++changes;
      closest = std::min(closest, f - lastChange);
      lastChange = f;
    }
    low = std::min(low, s);
    scales.insert(s);
    alphas.insert(a);
    lastScale = s;
    lastAlpha = a;
  }
  // 2 s at 10 updates a second allow 20 changes, plus one for where the first falls. The lower
  // bound catches an animation that hardly moves.
  EXPECT_LE(changes, 21);
  EXPECT_GE(changes, 10);
  EXPECT_GE(closest, 9) << "frames between two changes, at 100 frames a second";
  EXPECT_NEAR(low, 1.3f, 0.01f);
  // Few distinct values show that the steps land on the same levels again in each cycle.
  EXPECT_LE(scales.size(), 9u);
  EXPECT_LE(alphas.size(), 17u);
}

TEST(AnimationButton, WithoutScalingOnlyTheShineMoves) {
  ButtonWorld b(false);
  bool shone = false;
  for (int f = 0; f < 120; ++f) {
    b.world.frame(0.01);
    // Compared exactly: without scaling the value must not be written at all, not even with a
    // rounding error.
    EXPECT_EQ(b.anim->object().transform().localScale.x, 1.0f);
    shone = shone || b.anim->shineImage->color().a > 0.9f;
  }
  EXPECT_TRUE(shone);
}

TEST(AnimationButton, ATimeOfZeroOrLessDoesNotAnimate) {
  for (float time : {0.0f, -0.5f}) {
    ButtonWorld b(true, 1.5f);
    b.anim->timeAnim = time;
    // An alpha of 0.25 is set by hand, so that a single write by the animation, even of 0 or 1,
    // would be noticed.
    b.anim->shineImage->setColor({1, 1, 1, 0.25f});
    b.world.frames(30);
    EXPECT_EQ(b.anim->object().transform().localScale.x, 1.5f) << time;
    EXPECT_EQ(b.anim->shineImage->color().a, 0.25f) << time;
  }
  // Set to 0 while running, it stops at the end of the cycle and stays put.
  ButtonWorld running(true);
  // 0.3 s is inside a cycle. After another second that cycle has ended, and the two samples taken
  // a second apart must be equal.
  running.world.seconds(0.3);
  running.anim->timeAnim = 0;
  running.world.seconds(1.0);
  const float settled = running.anim->object().transform().localScale.x;
  running.world.seconds(1.0);
  EXPECT_EQ(running.anim->object().transform().localScale.x, settled);
}

TEST(tweenfrom, TheTweenStartsWhereTheLayoutMovedTheObject) {
  qv::test::World world;
  qv::Object* panel = nullptr;
  world.build([&](qv::Runtime& rt) {
    panel = rt.createObject("Panel");
    auto* tween = panel->addComponent<qv::ui::TweenPosition>();
    tween->from = {0, 0, 0};
    tween->to = {0, 500, 0};
    // The tween is disabled so that it does not move the panel itself while tweenfrom waits.
    tween->setEnabled(false);
    panel->addComponent<tweenfrom>();
  });
  world.frame(0.05);
  panel->transform().localPosition = {40, -300, 0};  // the layout settles
  // The clock stands at 0.09 s here, just short of the delay, and at 0.19 s after the next frame.
  // The position set at 0.05 s must be the one copied.
  world.frame(0.04);
  EXPECT_EQ(panel->getComponent<qv::ui::TweenPosition>()->from.y, 0) << "not before 0.1 s";
  world.frame(0.1);
  const auto from = panel->getComponent<qv::ui::TweenPosition>()->from;
  EXPECT_EQ(from.x, 40);
  EXPECT_EQ(from.y, -300);
}

}  // namespace
