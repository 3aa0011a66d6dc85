/*
 * Drives tweens with fixed 0.05 s frames and compares the animated property with values worked out
 * by hand. Most tests share one position tween that covers 100 units in a second, so a frame moves
 * it 5 units, and a callback records the direction of each finish. Others call sample directly to
 * test the mapping from progress to property without any frames. ValueTween, which passes its
 * values to a callback, and the easing function behind it are covered at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenColor.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/ValueTween.h"
#include "tests/platform/ui/UiFixture.h"

namespace qv::ui::test {
namespace {

// Frames of 0.05 s keep the arithmetic readable: 20 frames make a second.
constexpr double kDt = 0.05;

// The constructor runs one frame after setup, so each test begins with a tween that has already
// been through an update without being played.
class Tweens : public UiFixture {
 protected:
  Tweens() {
    obj = rt.createObject("Mover", rootObject);
    tween = obj->addComponent<TweenPosition>();
    tween->from = {0, 0, 0};
    tween->to = {100, 0, 0};
    tween->setDuration(1);
    // This callback is registered first and stays for the whole test; it stores the direction the
    // tween reports at the moment it finishes.
    tween->onFinished.add([this](Tween& t) { finishes.push_back(t.direction()); });
    frame(kDt);
  }
  float x() const { return obj->transform().localPosition.x; }

  Object* obj;
  TweenPosition* tween;
  std::vector<Tween::Direction> finishes;
};

TEST_F(Tweens, ANewTweenWaitsForPlayAndAForwardRunEndsExactlyAtItsTarget) {
  frames(5, kDt);
  EXPECT_FALSE(tween->isPlaying());
  EXPECT_EQ(x(), 0);
  tween->playForward();
  frames(10, kDt);
  EXPECT_NEAR(x(), 50, 1e-3);
  EXPECT_TRUE(finishes.empty());
  // That makes 21 frames for a 20-frame run. The spare frame absorbs rounding in the summed time,
  // and the position must still be exactly 100, with a single finish.
  frames(11, kDt);  // past the end
  EXPECT_EQ(x(), 100);
  EXPECT_FALSE(tween->isPlaying());
  EXPECT_EQ(finishes, (std::vector<Tween::Direction>{Tween::Direction::Forward}));
}

TEST_F(Tweens, ReverseMidwayTurnsBackFromWhereItStands) {
  tween->playForward();
  frames(6, kDt);  // 0.3 of the way
  tween->playReverse();
  // Six frames forward reach 30 and two back give 20; a reverse that restarted from the far end
  // would be near 90.
  frames(2, kDt);
  EXPECT_NEAR(x(), 20, 1e-3);
  frames(4, kDt);  // 0.3 s of reverse from 0.3: at the start
  EXPECT_NEAR(x(), 0, 1e-3);
  EXPECT_EQ(finishes, (std::vector<Tween::Direction>{Tween::Direction::Reverse}));
  EXPECT_FALSE(tween->isPlaying());
}

TEST_F(Tweens, ResetGoesToTheStartOfTheCurrentDirectionAndTheDelayCountsAgain) {
  tween->setDelay(0.5f);
  tween->playForward();
  // Ten frames of 0.05 s use up the 0.5 s delay, so the four after it move the object to 20.
  frames(10, kDt);  // the delay
  EXPECT_NEAR(x(), 0, 1e-3);
  frames(4, kDt);
  EXPECT_NEAR(x(), 20, 1e-3);
  tween->resetToBeginning();
  EXPECT_EQ(x(), 0);
  EXPECT_TRUE(tween->isPlaying());  // resetting does not stop it
  frames(10, kDt);                  // the delay again
  EXPECT_NEAR(x(), 0, 1e-3);
  frames(2, kDt);
  EXPECT_NEAR(x(), 10, 1e-3);
  // Reset of a reverse run goes to the far end.
  tween->setEnabled(false);
  tween->playReverse();
  tween->resetToBeginning();
  EXPECT_EQ(x(), 100);
}

TEST_F(Tweens, DisablingPausesAndFinishCallbacksMayRestartTheTween) {
  tween->playForward();
  frames(4, kDt);
  tween->setEnabled(false);
  frames(10, kDt);
  // The ten disabled frames add nothing: the position stays at 20, and four more frames after
  // enabling bring it to 40.
  EXPECT_NEAR(x(), 20, 1e-3);
  tween->setEnabled(true);
  frames(4, kDt);
  EXPECT_NEAR(x(), 40, 1e-3);
  // Ping-pong by hand: each finish plays the other way.
  tween->onFinished.add([](Tween& t) { t.toggle(); });
  // From 40, twelve frames of 5 units reach 100. The callback toggles the direction during the
  // finish, so the tween must still be playing afterwards, now in reverse and with only one finish
  // recorded.
  frames(12, kDt);
  EXPECT_EQ(finishes.size(), 1u);
  EXPECT_TRUE(tween->isPlaying());
  EXPECT_EQ(tween->direction(), Tween::Direction::Reverse);
}

TEST_F(Tweens, EachKindAppliesItsProperty) {
  auto* sprite = obj->addComponent<Sprite>("white");
  auto* alpha = obj->addComponent<TweenAlpha>();
  alpha->from = 1;
  alpha->to = 0;
  // A quarter of the way from 1 to 0 is 0.75.
  alpha->sample(0.25f, false);
  EXPECT_FLOAT_EQ(sprite->alpha(), 0.75f);
  auto* colour = obj->addComponent<TweenColor>();
  colour->from = {1, 0, 0, 1};
  colour->to = {0, 0, 1, 0.5f};
  colour->sample(0.5f, false);
  // The colour tween writes alpha as well: 0.75 is the midpoint of 1 and 0.5.
  EXPECT_EQ(sprite->color(), (Color{0.5f, 0, 0.5f, 0.75f}));
  auto* scale = obj->addComponent<TweenScale>();
  scale->from = {1, 1, 1};
  scale->to = {0.8f, 0.8f, 0.8f};
  scale->sample(1, true);
  EXPECT_EQ(obj->transform().localScale, (Vec3{0.8f, 0.8f, 0.8f}));
  // Without a widget, the alpha tween drives the panel.
  Object* group = rt.createObject("Group", rootObject);
  auto* panel = group->addComponent<Panel>();
  auto* fade = group->addComponent<TweenAlpha>();
  fade->from = 0;
  fade->to = 1;
  fade->sample(0.4f, false);
  EXPECT_FLOAT_EQ(panel->alpha(), 0.4f);
}

TEST_F(Tweens, EasedMethodsKeepTheirEnds) {
  for (auto m : {Tween::Method::EaseIn, Tween::Method::EaseOut, Tween::Method::EaseInOut,
                 Tween::Method::BounceIn, Tween::Method::BounceOut}) {
    tween->setMethod(m);
    tween->sample(0, false);
    EXPECT_NEAR(x(), 0, 1e-3);
    tween->sample(1, true);
    // The end is checked more loosely than the start, to within 0.1 of 100 units.
    EXPECT_NEAR(x(), 100, 0.1);
  }
  tween->setMethod(Tween::Method::EaseInOut);
  // Linear progress would give exactly 25 here.
  tween->sample(0.25f, false);
  EXPECT_LT(x(), 25);  // slow start
}

TEST_F(Tweens, ValueTweenFollowsInOutSineAfterItsDelayAndRemovesItself) {
  std::vector<float> values;
  bool done = false;
  // Runs from 2 to 4 over 0.5 s after a delay of 0.1 s, with one callback per value and another at
  // the end.
  ValueTween::start(
      *obj, 2, 4, 0.5f, 0.1f, Ease::InOutSine, [&](float v) { values.push_back(v); }, [&] { done = true; });
  frames(1, kDt);
  EXPECT_TRUE(values.empty());  // 0.05 s: still in the delay
  frames(11, kDt);              // to 0.6 s
  // Steps at 0.1 .. 0.6 s: progress 0, 0.1, ..., 1.
  ASSERT_EQ(values.size(), 11u);
  for (size_t i = 0; i < values.size(); ++i) {
    double p = i / 10.0;
    // The eased fraction is scaled by the range of 2 and added to the start: at i = 5, p is 0.5,
    // the cosine is 0 and the value is 3.
    EXPECT_NEAR(values[i], 2 + 2 * (1 - std::cos(std::numbers::pi * p)) / 2, 1e-4) << "step " << i;
  }
  EXPECT_EQ(values.back(), 4);
  EXPECT_TRUE(done);
  // One more frame after the finish: the component must be gone and no twelfth value delivered.
  frame(kDt);
  EXPECT_EQ(obj->getComponent<ValueTween>(), nullptr);
  EXPECT_EQ(values.size(), 11u);
}

TEST_F(Tweens, ValueTweenStopsWithItsObjectAndOnCancel) {
  int calls = 0;
  ValueTween* vt = ValueTween::start(*obj, 0, 1, 1, 0, Ease::Linear, [&](float) { ++calls; });
  frames(2, kDt);
  vt->cancel();
  frames(3, kDt);
  // Two frames ran before the cancel, so the count stays at two through the next three.
  EXPECT_EQ(calls, 2);
  ValueTween::start(*obj, 0, 1, 1, 0, Ease::Linear, [&](float) { ++calls; });
  // The object goes inactive before the second tween gets a frame, so its callback must not run
  // and the count is still two.
  obj->setActive(false);
  frames(3, kDt);
  EXPECT_EQ(calls, 2);
}

TEST(Easing, InOutSineIsOneMinusCosineOverTwo) {
  struct Case {
    float p, v;
  };
  // At 0.25 the cosine of 45 degrees gives (1 - 0.7071) / 2 = 0.1464. The last two cases lie
  // outside 0 to 1 and must clamp to the nearer end.
  for (Case c : {Case{0, 0}, Case{0.25f, 0.1464466f}, Case{0.5f, 0.5f}, Case{0.75f, 0.8535534f}, Case{1, 1},
                 Case{-1, 0}, Case{2, 1}}) {
    EXPECT_NEAR(ease(Ease::InOutSine, c.p), c.v, 1e-6) << c.p;
  }
}

}  // namespace
}  // namespace qv::ui::test
