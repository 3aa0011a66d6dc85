/*
 * Steps a runtime on a virtual clock and checks what its time drives: fixed ticks, delayed calls
 * kept by name, and coroutine sequences. A Stepper advances the clock and then steps the runtime,
 * so no real waiting is needed and frame counts and due times repeat from run to run. The
 * components arm their calls and sequences in onStart, which runs in the first stepped frame, so
 * waits count from that frame and not from addComponent.
 */
#include <gtest/gtest.h>

#include "tests/platform/engine/Recorder.h"

namespace qv::test {
namespace {

class TickCounter : public Component {
 public:
  int ticks = 0;
  void onFixedTick() override { ++ticks; }
};

// Ten seconds at 50 ticks a second make 500, whatever the frame length: at 7 frames a second a
// frame has to catch up on about seven ticks, at 240 most frames have none. One tick of slack
// covers rounding at the end of the run.
TEST(FixedTick, FiftyTicksPerSecondAtAnyFrameRate) {
  for (double fps : {7.0, 24.0, 30.0, 60.0, 61.3, 144.0, 240.0}) {
    Stepper s;
    auto* counter = s.rt.createObject("c")->addComponent<TickCounter>();
    s.seconds(10.0, 1.0 / fps);
    EXPECT_NEAR(counter->ticks, 500, 1) << "at " << fps << " frames per second";
    EXPECT_NEAR(s.rt.time().time, 10.0, 1.0 / fps);
  }
}

TEST(FixedTick, TimeScaleSlowsScaledTimeAndTicks) {
  Stepper s;
  auto* counter = s.rt.createObject("c")->addComponent<TickCounter>();
  s.rt.timeSettings().timeScale = 0.5f;
  // Two real seconds at half speed are one scaled second, hence 50 ticks, while unscaledTime still
  // counts both.
  s.seconds(2.0);
  EXPECT_NEAR(counter->ticks, 50, 1);
  EXPECT_NEAR(s.rt.time().time, 1.0, 1e-6);
  EXPECT_NEAR(s.rt.time().unscaledTime, 2.0, 1e-6);
}

class Timers : public Component {
 public:
  explicit Timers(Journal& j) : j_(j) {}
  void onStart() override {
    invoke("a", 0.5f, [this] { j_.add("a@" + std::to_string(frame())); });
    invoke("b", 0.5f, [this] { j_.add("b"); });
    invoke(
        "r", 0.1f, [this] { j_.add("r"); }, 0.1f);
    // Taken back before it falls due, so "b" must never reach the journal.
    cancelInvoke("b");
    startSequence(seq());
  }
  Sequence seq() {
    j_.add("seq-begin");
    co_await waitForSeconds(0.25);
    j_.add("seq-0.25");
    co_await nextFrame();
    j_.add("seq-next");
    co_await waitUntil([this] { return flag; });
    j_.add("seq-flag");
    co_await waitForSeconds(10);
    j_.add("seq-never");
  }
  int64_t frame() const { return time().frameCount; }
  bool flag = false;

 private:
  Journal& j_;
};

TEST(DelayedCalls, RunWhenDueCancelByNameAndStopWithTheirObject) {
  Journal j;
  Stepper s;
  Object* o = s.rt.createObject("o");
  auto* t = o->addComponent<Timers>(j);
  s.frame();
  EXPECT_EQ(j.lines, std::vector<std::string>{"seq-begin"}) << "a sequence runs at once to its first wait";
  // 33 frames of 1/60 s: "r" falls due 0.1, 0.2, 0.3, 0.4 and 0.5 s after the start, and its sixth
  // call at 0.6 s is still ahead.
  s.seconds(0.55);
  EXPECT_EQ(j.count("b"), 0);
  EXPECT_EQ(j.count("seq-0.25"), 1);
  EXPECT_EQ(j.count("seq-next"), 1);
  EXPECT_EQ(j.count("r"), 5);
  EXPECT_TRUE(t->isInvoking("r"));
  bool aRan = false;
  for (const auto& l : j.lines) aRan |= l.rfind("a@", 0) == 0;
  EXPECT_TRUE(aRan);
  EXPECT_FALSE(t->isInvoking("a"));
  t->flag = true;
  s.frame();
  EXPECT_EQ(j.count("seq-flag"), 1);
  // Deactivating the object stops its sequences and delayed calls for good.
  o->setActive(false);
  o->setActive(true);
  EXPECT_FALSE(t->isInvoking("r"));
  int r = j.count("r");
  // Longer than the sequence's last wait of 10 s, so a sequence that outlived the deactivation
  // would write "seq-never" here.
  s.seconds(11);
  EXPECT_EQ(j.count("r"), r);
  EXPECT_EQ(j.count("seq-never"), 0);
}

class Waiter : public Component {
 public:
  void onStart() override {
    invoke("later", 2.0f, [] {});
    startSequence(waits());
  }
  void onFrame() override {
    if (askFrame) runtime().requestFrame();
    if (askIn > 0) runtime().requestFrameAt(time().unscaledTime + askIn);
  }
  Sequence waits() {
    co_await waitForSeconds(0.5);
    co_await waitUntil([this] { return go; });
    co_await nextFrame();
    co_await waitForRealSeconds(3);
  }
  bool go = false;
  bool askFrame = false;
  double askIn = 0;
};

// What a sleeping frame loop waits for: the earliest timed wait or delayed call (in real
// seconds, so a slowed clock stretches it), nothing for a wait on a condition, at once for a
// next-frame wait or a component's request, and at the time a component asked a frame for.
TEST(DelayedCalls, TheRuntimeSaysWhenSomethingIsNextDue) {
  Stepper s;
  auto* w = s.rt.createObject("w")->addComponent<Waiter>();
  s.frame(0.1);
  EXPECT_NEAR(s.rt.secondsUntilDue(), 0.5, 1e-6) << "the sequence's half second, from its start";
  s.seconds(0.5, 0.1);
  // The component started at 0.1 s, so its 2 s call is due at 2.1. The time is now 0.6, which
  // leaves 1.5 s, or 3 s once the scale is halved.
  EXPECT_NEAR(s.rt.secondsUntilDue(), 2.1 - s.rt.time().time, 1e-6) << "the delayed call; the condition is untimed";
  s.rt.timeSettings().timeScale = 0.5f;
  EXPECT_NEAR(s.rt.secondsUntilDue(), 2 * (2.1 - s.rt.time().time), 1e-6);
  s.rt.timeSettings().timeScale = 1;
  w->go = true;
  s.frame(0.1);
  EXPECT_EQ(s.rt.secondsUntilDue(), 0) << "a next-frame wait";
  // Takes the sequence past nextFrame into its three-second real-time wait; otherwise the 0
  // expected below could come from the sequence and not from askFrame.
  s.frame(0.1);
  s.frame(0.1);
  w->askFrame = true;
  s.frame(0.1);
  EXPECT_EQ(s.rt.secondsUntilDue(), 0) << "asked for in this frame";
  w->askFrame = false;
  s.frame(0.1);
  EXPECT_GT(s.rt.secondsUntilDue(), 0.05);
  w->askIn = 0.03;
  s.frame(0.1);
  EXPECT_NEAR(s.rt.secondsUntilDue(), 0.03, 1e-6) << "a frame asked for at a time";
  w->askIn = 0;
  s.frame(0.1);
  EXPECT_GT(s.rt.secondsUntilDue(), 0.05) << "a request holds for the frame that made it";
}

TEST(DelayedCalls, DestroyedObjectTakesItsSequenceAlong) {
  Journal j;
  Stepper s;
  Object* o = s.rt.createObject("o");
  o->addComponent<Timers>(j);
  s.frame();
  o->destroy();
  // Well past the quarter-second wait and the first calls of "r", so anything left running would
  // show in the journal.
  s.seconds(1);
  EXPECT_EQ(j.count("seq-0.25"), 0);
  EXPECT_EQ(j.count("r"), 0);
}

}  // namespace
}  // namespace qv::test
