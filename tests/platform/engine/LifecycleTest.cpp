/*
 * Pins down the order in which the runtime calls component hooks. Recorder components write each
 * hook into a Journal, a Stepper advances the clock and runs frames one at a time, and the tests
 * compare positions and counts in the journal. They cover a scene build, a template instantiated
 * from within a frame, and activity switched on a parent, an object or a component.
 */
#include <gtest/gtest.h>

#include "tests/platform/engine/Recorder.h"

namespace qv::test {
namespace {

TEST(Lifecycle, SceneCreatesEverythingBeforeAnyStartAndStartsBeforeFirstFrame) {
  Journal j;
  Stepper s;
  s.rt.registerScene("main", 0, [&](Runtime& rt) {
    Object* a = rt.createObject("a");
    a->addComponent<Recorder>(j, "a");
    Object* b = rt.createObject("b", a);
    b->addComponent<Recorder>(j, "b");
    Object* off = rt.createObject("off");
    off->setActive(false);
    off->addComponent<Recorder>(j, "off");
  });
  s.rt.loadSceneNow("main");
  // Creation and enable ran when the build closed, in hierarchy order, nothing yet started.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.create", "b.create", "a.enable", "b.enable"}));
  s.frame();
  EXPECT_LT(j.indexOf("b.start"), j.indexOf("a.frame"));
  EXPECT_LT(j.indexOf("a.start"), j.indexOf("a.frame"));
  EXPECT_EQ(j.count("off.create"), 0) << "an inactive object is not created";
  // The runtime's find() passes over inactive objects, so the switched-off one is picked out of
  // the full list.
  for (Object* o : s.rt.allObjectsInOrder()) {
    if (o->name() == "off") o->setActive(true);
  }
  // Creation happens inside setActive itself, before another frame runs, while the start hook
  // waits for the next frame.
  EXPECT_EQ(j.count("off.create"), 1);
  s.frame();
  EXPECT_EQ(j.count("a.start"), 1);
  EXPECT_EQ(j.count("off.start"), 1);
}

TEST(Lifecycle, TemplateInstantiatedInAFrameFollowsTheSameOrder) {
  Journal j;
  Stepper s;
  class Spawner : public Component {
   public:
    explicit Spawner(Journal& j) : j_(j) {}
    void onFrame() override {
      if (done_) return;
      done_ = true;
      // The callback fills the template before instantiate returns, so the journal can show what
      // ran during the filling, after it and after the call.
      runtime().instantiate("t", [this](Object& root) {
        root.addComponent<Recorder>(j_, "t");
        runtime().createObject("tc", &root)->addComponent<Recorder>(j_, "tc");
        j_.add("filled");
      });
      j_.add("after-instantiate");
    }

   private:
    Journal& j_;
    bool done_ = false;
  };
  s.rt.createObject("spawner")->addComponent<Spawner>(j);
  s.frame();
  auto idx = [&](const char* l) { return j.indexOf(l); };
  // Nothing of the template runs while it is being filled; creation then enable run for the
  // whole template before instantiate returns; its start waits for the next frame hook.
  EXPECT_LT(idx("filled"), idx("t.create"));
  EXPECT_LT(idx("tc.create"), idx("t.enable"));
  EXPECT_LT(idx("tc.enable"), idx("after-instantiate"));
  // The index -1 means the line was never written: the start hook has not run by the end of the
  // spawning frame.
  EXPECT_EQ(idx("t.start"), -1);
  s.frame();
  EXPECT_LT(idx("t.start"), idx("t.frame"));
  EXPECT_LT(idx("tc.start"), idx("t.frame"));
}

TEST(Lifecycle, EnableDisableFollowTheActiveFlagDownTheTree) {
  Journal j;
  Stepper s;
  Object* parent = s.rt.createObject("p");
  Object* child = s.rt.createObject("c", parent);
  child->addComponent<Recorder>(j, "c");
  s.frame();
  parent->setActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(j.count("c.disable"), 1);
  s.frame();
  EXPECT_EQ(j.count("c.frame"), 1) << "no frame hook while inactive";
  parent->setActive(true);
  // The first enable came when the component was added, the second comes from the parent being
  // switched back on.
  EXPECT_EQ(j.count("c.enable"), 2);
  auto* rec = child->getComponent<Recorder>();
  rec->setEnabled(false);
  // The repeated call changes nothing and must run no hook. The two disables counted below are one
  // from the parent and one from the first setEnabled(false).
  rec->setEnabled(false);
  EXPECT_EQ(j.count("c.disable"), 2);
  s.frame();
  EXPECT_EQ(j.count("c.frame"), 1);
}

}  // namespace
}  // namespace qv::test
