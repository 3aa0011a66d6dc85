/*
 * Checks how the runtime finds objects and components and when destroyed ones disappear. The
 * search test builds a small tree and compares results by name, before and after moving a branch.
 * The destroy tests use journals to show that a destroy call only queues its target, which stays
 * findable until the frame ends.
 */
#include <gtest/gtest.h>

#include "tests/platform/engine/Recorder.h"

namespace qv::test {
namespace {

std::vector<std::string> names(const std::vector<Object*>& objects) {
  std::vector<std::string> out;
  for (Object* o : objects) out.push_back(o->name());
  return out;
}

TEST(Search, TagNameAndTypeSearchesGoDepthFirstInChildOrderAndSkipInactive) {
  Journal j;
  Stepper s;
  Runtime& rt = s.rt;
  Object* r1 = rt.createObject("r1");
  Object* a = rt.createObject("a", r1);
  Object* a1 = rt.createObject("a1", a);
  Object* b = rt.createObject("b", r1);
  Object* r2 = rt.createObject("r2");
  Object* hidden = rt.createObject("hidden", r2);
  // The tags are set in an order unlike the tree's, so the results must come from the hierarchy
  // and not from the order of tagging.
  for (Object* o : {a1, b, r2, a, hidden}) o->setTag("ABC");
  hidden->setActive(false);
  EXPECT_EQ(names(rt.findWithTag("ABC")), (std::vector<std::string>{"a", "a1", "b", "r2"}));
  // Re-parenting appends at the end of the new parent's children.
  a->setParent(r2);
  // The order is now r1, b, r2, hidden, a, a1. Without the untagged r1 and the inactive object,
  // this leaves the four names expected.
  EXPECT_EQ(names(rt.findWithTag("ABC")), (std::vector<std::string>{"b", "r2", "a", "a1"}));
  // The inactive child still takes slot 0, so the moved object lands in slot 1.
  EXPECT_EQ(r2->child(1), a);
  // A slash in the path steps down one level, from a to its child a1.
  EXPECT_EQ(r2->findChild("a/a1"), a1);
  EXPECT_EQ(r2->findChild("hidden"), hidden) << "child lookup sees inactive children";
  EXPECT_EQ(rt.find("hidden"), nullptr) << "global search does not";

  b->addComponent<Recorder>(j, "b");
  a1->addComponent<Recorder>(j, "a1");
  auto found = rt.findComponents<Recorder>();
  ASSERT_EQ(found.size(), 2u);
  // The recorder on b comes first although a1 now sits under r2, because r1's branch is walked
  // before r2's.
  EXPECT_EQ(&found[0]->object(), b);
  // The search upwards starts with the object itself, so its own component is the answer.
  EXPECT_EQ(a1->getComponentInParent<Recorder>(), a1->getComponent<Recorder>());
  // The search downwards goes deeper than direct children: a1 is two levels below r2.
  EXPECT_EQ(r2->getComponentInChildren<Recorder>(), a1->getComponent<Recorder>());
}

TEST(Destroy, IsDeferredToTheEndOfTheFrameAndTakesChildren) {
  Journal j;
  Stepper s;
  class Killer : public Component {
   public:
    Killer(Journal& j, Object* victim) : j_(j), victim_(victim) {}
    void onFrame() override {
      if (!victim_) return;
      runtime().destroy(victim_);
      runtime().destroy(victim_);  // twice is harmless
      object().destroy();          // and itself, in the middle of the walk
      // Looks the victim up right after the calls, within the same frame, to show that nothing has
      // been removed yet.
      j_.add(std::string("after-destroy:") + (runtime().find("victim") ? "still-there" : "gone"));
      victim_ = nullptr;
    }

   private:
    Journal& j_;
    Object* victim_;
  };
  Object* victim = s.rt.createObject("victim");
  s.rt.createObject("victim-child", victim)->addComponent<Recorder>(j, "vc");
  s.rt.createObject("killer")->addComponent<Killer>(j, victim);
  // Created after the killer, so its turn comes later in the same walk and shows whether the walk
  // survived the destroy calls.
  Object* late = s.rt.createObject("late");
  late->addComponent<Recorder>(j, "late");
  s.frame();
  EXPECT_EQ(j.count("after-destroy:still-there"), 1);
  EXPECT_EQ(j.count("late.frame"), 1) << "the walk went on after the destroy calls";
  EXPECT_EQ(j.count("vc.frame"), 1) << "an object marked for destroy still gets this frame";
  EXPECT_LT(j.indexOf("vc.disable"), j.indexOf("vc.destroy"));
  EXPECT_EQ(s.rt.find("victim"), nullptr);
  EXPECT_EQ(s.rt.find("victim-child"), nullptr);
  EXPECT_EQ(s.rt.find("killer"), nullptr);
  EXPECT_NE(s.rt.find("late"), nullptr);
  s.frame();
  EXPECT_EQ(j.count("vc.frame"), 1);
}

TEST(Destroy, ComponentAloneGoesAtTheEndOfTheFrame) {
  Journal j;
  Stepper s;
  Object* o = s.rt.createObject("o");
  auto* rec = o->addComponent<Recorder>(j, "r");
  s.frame();
  s.rt.destroy(rec);
  // The component stays attached, and the pointer valid, until the next frame ends.
  EXPECT_EQ(o->getComponent<Recorder>(), rec);
  s.frame();
  EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
  EXPECT_EQ(j.count("r.destroy"), 1);
  // Destroying a component leaves its object in place.
  EXPECT_NE(s.rt.find("o"), nullptr);
}

}  // namespace
}  // namespace qv::test
