// The interface lays out once a frame, and again only when something changed after that pass:
// whatever a frame's hooks change shows in the same frame's draw list and hit tests, and a frame
// in which nothing changed lays out nothing. A change of single objects lays out only their
// part of the tree, with the whole pass's result.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/engine/Clock.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv::ui::test {
namespace {

// Runs a change once, in its frame hook: after the frame's input stage has laid out.
class ChangeInFrame : public Component {
 public:
  std::function<void()> change;
  void onFrame() override {
    if (change) std::exchange(change, nullptr)();
  }
};

// A card with a pad on it, another object and a second frame, on a fresh runtime.
struct Screen {
  Screen() {
    rootObject = rt.createObject("UI Root");
    root = rootObject->addComponent<UiRoot>();
    card = place("Card", 300, 400, 200, 200, 0, false, rootObject);
    pad = place("Pad", 300, 400, 100, 100, 1, true, card);
    pad->getComponent<Widget>()->setFilled(true);
    other = place("Other", 700, 1200, 300, 300, 0, false, rootObject);
    frame2 = place("Frame2", 800, 300, 240, 160, 0, false, rootObject);
    changer = rootObject->addComponent<ChangeInFrame>();
  }
  Object* place(const std::string& name, float vx, float vy, int w, int h, int depth, bool collider,
                Object* parent) {
    Object* o = rt.createObject(name, parent);
    auto* widget = o->addComponent<Widget>(w, h);
    widget->setDepth(depth);
    Vec2 world = root->virtualToWorld({vx, vy});
    o->setWorldPosition({world.x, world.y, 0});
    if (collider) o->addComponent<BoxCollider>(Vec2{static_cast<float>(w), static_cast<float>(h)});
    return o;
  }
  void frame() {
    clock.advance(1.0 / 60);
    rt.step();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The draw list the renderer would get at the end of this frame.
  std::vector<DrawItem> drawList() {
    std::vector<DrawItem> items;
    root->collectDrawList(items);
    return items;
  }
  // Layout passes, whole or partial, while `run` runs.
  uint64_t passesOf(const std::function<void()>& run) {
    const uint64_t before = root->layoutPasses() + root->partialLayoutPasses();
    run();
    return root->layoutPasses() + root->partialLayoutPasses() - before;
  }

  VirtualClock clock;
  Runtime rt{clock};
  Object* rootObject;
  UiRoot* root;
  Object *card, *pad, *other, *frame2;
  ChangeInFrame* changer;
};

const DrawItem* itemOf(const std::vector<DrawItem>& items, const Object* o) {
  for (const DrawItem& item : items) {
    if (item.objectId == o->id()) return &item;
  }
  return nullptr;
}

TEST(FrameLayout, ChangesMadeDuringAFrameShowInThatFramesDrawListAndHitTests) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> before;  // between frames, before the checked frame
    std::function<void(Screen&)> during;  // in the checked frame's hooks
    Vec2 centre;                               // where the pad is drawn and hit afterwards
  };
  const Case cases[] = {
      {"moved parent", nullptr, [](Screen& f) { f.card->transform().localPosition.x += 200; }, {500, 400}},
      {"reparented child", nullptr, [](Screen& f) { f.pad->setParent(f.other); }, {700, 1200}},
      {"anchor fields written directly",
       [](Screen& f) { f.pad->getComponent<Widget>()->setAnchor(f.card); },
       [](Screen& f) {
         auto* w = f.pad->getComponent<Widget>();
         for (AnchorPoint* a : {&w->leftAnchor, &w->rightAnchor, &w->bottomAnchor, &w->topAnchor}) a->target = f.frame2;
       },
       {800, 300}},
      {"tween",
       [](Screen& f) {
         auto* t = TweenPosition::begin(*f.card, 1.0f / 60, f.card->transform().localPosition + Vec3{400, 0, 0});
         t->setMethod(Tween::Method::Linear);
       },
       nullptr, {700, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen f;
    f.frames(2);
    f.drawList();
    ASSERT_EQ(f.root->hitTest({300, 400}), f.pad) << "the pad starts on the card";

    if (c.before) c.before(f);
    if (c.during) f.changer->change = [&f, &c] { c.during(f); };
    f.frame();
    std::vector<DrawItem> items = f.drawList();
    const DrawItem* item = itemOf(items, f.pad);
    ASSERT_NE(item, nullptr);
    const Vec2 drawn = (item->corners[0] + item->corners[2]) * 0.5f;
    EXPECT_FLOAT_EQ(drawn.x, c.centre.x);
    EXPECT_FLOAT_EQ(drawn.y, c.centre.y);
    EXPECT_EQ(f.root->hitTest(c.centre), f.pad);
    EXPECT_NE(f.root->hitTest({300, 400}), f.pad);
  }
}

TEST(FrameLayout, AFrameLaysOutOnceAndAnIdleFrameNotAtAll) {
  Screen s;
  // A hidden view with anchored widgets (never laid out while hidden) forces nothing.
  Object* hidden = s.rt.createObject("Hidden", s.rootObject);
  hidden->addComponent<Widget>(10, 10)->setAnchor(s.card);
  hidden->setActive(false);
  s.frames(2);
  s.drawList();
  auto frameAndDraw = [&] {
    s.frame();
    s.drawList();
  };
  EXPECT_EQ(s.passesOf(frameAndDraw), 0u) << "nothing changed";
  s.card->transform().localPosition.y -= 50;
  EXPECT_EQ(s.passesOf(frameAndDraw), 1u) << "changed before the frame: the input stage lays out, the draw list reuses it";
  s.changer->change = [&] { s.pad->getComponent<Widget>()->setAlpha(0.5f); };
  EXPECT_EQ(s.passesOf(frameAndDraw), 1u) << "changed in a hook: only the draw list lays out";
  s.pad->getComponent<Widget>()->setAlpha(0.5f);  // the value it has
  (void)std::as_const(*s.card).transform();
  EXPECT_EQ(s.passesOf(frameAndDraw), 0u) << "writing what is already there, or reading, changes nothing";
}

TEST(FrameLayout, AnchorsThatReadATargetBeforeItMovedCatchUpAtTheNextChance) {
  Screen s;
  // "Early" comes first in the walk and follows "Late", which itself follows the card: when
  // the card grows, the pass that moves Late has already placed Early by Late's old rectangle.
  Object* early = s.rt.createObject("Early", s.rootObject);
  auto* ew = early->addComponent<Widget>(10, 10);
  Object* late = s.rt.createObject("Late", s.rootObject);
  auto* lw = late->addComponent<Widget>(10, 10);
  early->setSiblingIndex(0);
  ew->setAnchor(late);
  lw->setAnchor(s.card);
  s.frames(2);
  s.drawList();
  ASSERT_EQ(ew->width(), 200);

  s.card->getComponent<Widget>()->setWidth(320);
  s.frame();
  s.drawList();
  EXPECT_EQ(lw->width(), 320);
  EXPECT_EQ(ew->width(), 320) << "the unsettled pass is followed by another one";
  const uint64_t settled = s.root->layoutPasses();
  s.frames(2);
  s.drawList();
  EXPECT_EQ(s.root->layoutPasses(), settled) << "once settled, nothing more";
}

TEST(FrameLayout, AChangeOfOnePartLaysOutThatPartAloneWithTheWholePassResult) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> change;
    bool partial;  // only the changed part is laid out again
  };
  const Case cases[] = {
      {"a widget fades", [](Screen& f) { f.pad->getComponent<Widget>()->setAlpha(0.3f); }, true},
      {"a parent moves, its child with it", [](Screen& f) { f.card->transform().localPosition.x -= 120; }, true},
      {"a parent shrinks", [](Screen& f) { f.card->transform().localScale = {0.5f, 0.5f, 1}; }, true},
      {"a panel fades its subtree", [](Screen& f) { f.card->getComponent<Panel>()->setAlpha(0.5f); }, true},
      {"a panel clips its subtree",
       [](Screen& f) {
         auto* panel = f.card->getComponent<Panel>();
         panel->setClipRegion({-50, 0}, {100, 200});
         panel->setClipping(Panel::Clipping::Clip);
       },
       true},
      {"two parts change", [](Screen& f) {
         f.pad->getComponent<Widget>()->setAlpha(0.3f);
         f.other->transform().localPosition.y += 40;
       }, true},
      {"a child follows the part it is in",
       [](Screen& f) {
         f.pad->getComponent<Widget>()->setAnchor(f.card, 0, 10, 0, 10, 1, -10, 1, -10);
         f.frames(2);
         f.card->getComponent<Widget>()->setWidth(260);
         f.card->transform().localPosition.y += 30;
       },
       true},
      {"something outside follows the part",
       [](Screen& f) {
         // The follower read the card's rectangle in the last pass.
         f.frame2->getComponent<Widget>()->setAnchor(f.card);
         f.frames(2);
         f.card->getComponent<Widget>()->setWidth(260);
       },
       false},
      {"the draw order changes", [](Screen& f) { f.pad->getComponent<Widget>()->setDepth(-1); }, false},
      {"a widget is switched off", [](Screen& f) { f.pad->getComponent<Widget>()->setEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen f;
    f.card->addComponent<Panel>();
    f.frames(2);
    f.drawList();
    c.change(f);
    const uint64_t full = f.root->layoutPasses(), partial = f.root->partialLayoutPasses();
    f.frame();
    std::vector<DrawItem> items = f.drawList();
    EXPECT_EQ(f.root->partialLayoutPasses() - partial, c.partial ? 1u : 0u);
    EXPECT_EQ(f.root->layoutPasses() - full, c.partial ? 0u : 1u);
    std::vector<Object*> hits;
    for (float y = 100; y < 1900; y += 50)
      for (float x = 50; x < 1080; x += 50) hits.push_back(f.root->hitTest({x, y}));

    f.root->layout();
    std::vector<DrawItem> whole = f.drawList();
    EXPECT_EQ(items, whole) << "the draw list of the whole pass";
    size_t i = 0;
    for (float y = 100; y < 1900; y += 50)
      for (float x = 50; x < 1080; x += 50) EXPECT_EQ(hits[i++], f.root->hitTest({x, y})) << x << "," << y;
  }
}

}  // namespace
}  // namespace qv::ui::test
