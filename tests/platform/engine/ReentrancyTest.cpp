// Hooks that change the tree while the runtime destroys, deactivates or unloads it. Under the
// sanitizers a fault here is a use-after-free, so most cases only need to run to the end.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/engine/Recorder.h"

namespace qv::test {
namespace {

// A component whose disable and destroy hooks run the given code.
class Hooked : public Component {
 public:
  // Either may stay empty, in which case the hook does nothing. The component is passed in so that
  // the code can reach its object and runtime.
  std::function<void(Hooked&)> disable, destroy;
  // Differs from the 0 that the test's seen starts with, so a read by a sequence that should not
  // have run shows up.
  int value = 7;
  void onDisable() override {
    if (disable) disable(*this);
  }
  void onDestroy() override {
    if (destroy) destroy(*this);
  }
};

// Holds a reference to the component across a frame. If it were resumed after the component's
// destruction, it would read freed memory.
Sequence readLater(Hooked& h, int& seen) {
  co_await nextFrame();
  seen = h.value;
}

TEST(Reentrancy, DyingComponentsStartNoSequencesOrDelayedCalls) {
  Stepper s;
  int seen = 0, calls = 0;
  Object* o = s.rt.createObject("o");
  auto* h = o->addComponent<Hooked>();
  h->destroy = [&](Hooked& self) { self.startSequence(readLater(self, seen)); };
  h->disable = [&](Hooked& self) { self.invoke("later", 0, [&] { ++calls; }); };
  s.frame();
  o->destroy();
  // This frame carries out the destroy and runs the hooks; the next one would give a wrongly
  // accepted sequence or delayed call its chance to run.
  s.frame();
  s.frame();
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(calls, 0);
}

TEST(Reentrancy, DestroyHooksMayQueueDestroysAddComponentsAndChangeTheSubtree) {
  Stepper s;
  Object* parent = s.rt.createObject("parent");
  Object* keep = s.rt.createObject("keep", parent);
  Object* orphan = nullptr;
  auto* a = parent->addComponent<Hooked>();
  auto* b = parent->addComponent<Hooked>();
  // Runs while the parent is being torn down, so each step changes a list or queue that the
  // runtime is working on.
  a->destroy = [&](Hooked& self) {
    self.runtime().destroy(b);                        // already being destroyed with its object
    self.runtime().destroy(&self);                    // itself, again
    self.object().addComponent<Hooked>();             // grows the list being walked
    keep->setParent(nullptr);                         // moves a child out: it lives on
    orphan = self.runtime().createObject("orphan", &self.object());  // goes with its parent
  };
  s.frame();
  parent->destroy();
  s.frame();
  EXPECT_FALSE(s.rt.alive(parent));
  EXPECT_TRUE(s.rt.alive(keep));
  EXPECT_EQ(s.rt.find("keep"), keep);
  EXPECT_FALSE(s.rt.alive(orphan));
  // One more frame, so that entries left in the destroy queue by the hook would be processed and
  // show a fault.
  s.frame();
}

TEST(Reentrancy, ComponentsQueuedTwiceWhileTheyAreDestroyedGoOnce) {
  Stepper s;
  Object* o = s.rt.createObject("o");
  auto* a = o->addComponent<Hooked>();
  auto* b = o->addComponent<Hooked>();
  int destroys = 0;
  // Queues the component again in the middle of its own destruction. The destroy hook below does
  // the same to b, which is already waiting.
  a->disable = [&](Hooked& self) { self.runtime().destroy(&self); };
  a->destroy = [&](Hooked& self) {
    ++destroys;
    self.runtime().destroy(b);
  };
  b->destroy = [&](Hooked&) { ++destroys; };
  s.frame();
  s.rt.destroy(a);
  s.rt.destroy(b);
  s.frame();
  s.frame();
  // One for each component. A repeated queue entry that was honoured would raise the count or
  // touch freed memory in the second frame.
  EXPECT_EQ(destroys, 2);
  EXPECT_TRUE(o->components().empty());
}

TEST(Reentrancy, ADisableHookThatSwitchesTheObjectBackOnKeepsTheOthersEnabled) {
  Journal j;
  Stepper s;
  Object* o = s.rt.createObject("o");
  auto* first = o->addComponent<Hooked>();
  o->addComponent<Recorder>(j, "second");
  // Undoes the switch-off while it is still being passed on to the object's components, before the
  // outer setActive(false) has returned.
  first->disable = [&](Hooked& self) { self.object().setActive(true); };
  s.frame();
  o->setActive(false);
  EXPECT_TRUE(o->activeInHierarchy());
  // The component must end up enabled, so it has one enable more than disables, whether or not it
  // was briefly disabled on the way.
  EXPECT_EQ(j.count("second.disable"), j.count("second.enable") - 1) << "enable and disable stay paired";
  s.frame();
  EXPECT_EQ(j.count("second.frame"), 2);
}

TEST(Reentrancy, SceneLoadAskedForDuringAnUnloadIsIgnored) {
  Journal j;
  Stepper s;
  s.rt.registerScene("a", 0, [&](Runtime& rt) {
    auto* h = rt.createObject("a-root")->addComponent<Hooked>();
    // Asks for "b" while "a" is being unloaded to make room for that same scene. If this request
    // were kept, the following frame would load "b" again and create its recorder twice.
    h->destroy = [](Hooked& self) { self.runtime().loadScene("b"); };
  });
  s.rt.registerScene("b", 1, [&](Runtime& rt) { rt.createObject("b-root")->addComponent<Recorder>(j, "b"); });
  s.rt.loadSceneNow("a");
  s.frame();
  s.rt.loadScene("b");
  s.frame();
  s.frame();
  EXPECT_EQ(j.count("b.create"), 1);
  EXPECT_EQ(s.rt.findWithTag("").size(), 1u) << "one root: b's";
}

TEST(Reentrancy, ZeroFixedTickLengthIsRefusedNotLoopedOn) {
  Stepper s;
  // Fixed ticks of zero length would never use up the elapsed time, so the runtime must not loop
  // on this value. After the frame the length reads 0.02.
  s.rt.timeSettings().fixedDeltaTime = 0;
  s.frame();
  EXPECT_FLOAT_EQ(s.rt.time().fixedDeltaTime, 0.02f);
}

TEST(Reentrancy, QuitReachesOnlyActiveEnabledComponents) {
  class Quitter : public Component {
   public:
    int quits = 0;
    void onQuit() override { ++quits; }
  };
  Stepper s;
  auto* on = s.rt.createObject("on")->addComponent<Quitter>();
  Object* hidden = s.rt.createObject("hidden");
  auto* off = hidden->addComponent<Quitter>();
  auto* disabled = s.rt.createObject("disabled")->addComponent<Quitter>();
  s.frame();
  hidden->setActive(false);
  disabled->setEnabled(false);
  s.rt.quit();
  // The second call must not repeat the hook, so the active component still counts one.
  s.rt.quit();
  EXPECT_EQ(on->quits, 1);
  EXPECT_EQ(off->quits, 0);
  EXPECT_EQ(disabled->quits, 0);
}

TEST(Reentrancy, AFrameHookThatSwitchesALaterObjectOnOrOffDecidesItsFrameHookAtOnce) {
  class Counter : public Component {
   public:
    std::function<void()> onEach;
    int frames = 0;
    void onFrame() override {
      ++frames;
      if (onEach) onEach();
    }
  };
  // The objects take their turns in creation order, so "first" runs before the two it switches.
  Stepper s;
  auto* first = s.rt.createObject("first")->addComponent<Counter>();
  Object* later = s.rt.createObject("later");
  auto* laterCounter = later->addComponent<Counter>();
  Object* alsoLater = s.rt.createObject("alsoLater");
  auto* alsoCounter = alsoLater->addComponent<Counter>();
  s.frame();  // every component started
  alsoLater->setActive(false);
  s.frame();
  // It ran in the first frame and missed the second. The third frame, where it is switched on
  // again, brings it to 2, while "later" stays at the 2 it had before.
  ASSERT_EQ(alsoCounter->frames, 1);
  // In one frame, the first hook switches "later" off and "alsoLater" on.
  first->onEach = [&] {
    later->setActive(false);
    alsoLater->setActive(true);
    first->onEach = nullptr;
  };
  s.frame();
  EXPECT_EQ(laterCounter->frames, 2) << "switched off before its turn: no frame hook";
  EXPECT_EQ(alsoCounter->frames, 2) << "switched on before its turn: its frame hook runs";
}

TEST(Reentrancy, AZeroSecondWaitEndsInTheNextFrame) {
  class Waiter : public Component {
   public:
    int64_t started = -1, resumed = -1;
    void onStart() override { startSequence(run()); }
    Sequence run() {
      started = time().frameCount;
      // A wait of zero still suspends: resumed stays -1 in the frame that started the sequence and
      // is set one frame count later.
      co_await waitForSeconds(0);
      resumed = time().frameCount;
    }
  };
  Stepper s;
  auto* w = s.rt.createObject("w")->addComponent<Waiter>();
  s.frame();
  EXPECT_EQ(w->resumed, -1);
  s.frame();
  EXPECT_EQ(w->resumed, w->started + 1);
}

}  // namespace
}  // namespace qv::test
