#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Panel.h"
#include "tests/platform/ui/UiFixture.h"

namespace qv::ui::test {
namespace {

using Events = std::vector<std::string>;

// Two overlapping widgets: "Low" (depth 1) spans 400..600, "High" (depth 5) spans 500..700, both
// around y = 1000. The overlap is x 500..600.
class Dispatch : public UiFixture {
 protected:
  Dispatch() {
    low = place("Low", 500, 1000, 200, 200, 1);
    high = place("High", 600, 1000, 200, 200, 5);
    lowLog = low->addComponent<EventLog>(log);
    highLog = high->addComponent<EventLog>(log);
    frame();
  }
  Events log;
  Object *low, *high;
  EventLog *lowLog, *highLog;
};

TEST_F(Dispatch, TheDeeperWidgetTakesTheOverlapWhateverTheHierarchyOrder) {
  tap(550, 1000);
  EXPECT_EQ(log, (Events{"High.press", "High.release", "High.click"}));
  log.clear();
  tap(450, 1000);  // only Low there
  EXPECT_EQ(log, (Events{"Low.press", "Low.release", "Low.click"}));
  log.clear();
  // Raise Low above High: the overlap now belongs to Low although High comes later.
  low->getComponent<Widget>()->setDepth(9);
  frames(30);  // not a double click with the tap before
  tap(550, 1000);
  EXPECT_EQ(log, (Events{"Low.press", "Low.release", "Low.click"}));
  log.clear();
  tap(900, 1000);  // nothing there
  EXPECT_TRUE(log.empty());
}

TEST_F(Dispatch, EqualDepthsGoToTheLaterObjectAndPanelsOutrankWidgetDepth) {
  high->getComponent<Widget>()->setDepth(1);
  tap(550, 1000);
  EXPECT_EQ(log.front(), "High.press");
  log.clear();
  // A panel of higher depth above Low lifts everything under it over any widget depth.
  Object* group = rt.createObject("Group", rootObject);
  group->addComponent<Panel>()->setDepth(3);
  low->setParent(group);
  frame();
  tap(550, 1000);
  EXPECT_EQ(log.front(), "Low.press");
}

TEST_F(Dispatch, ReleaseOutsideOrAfterATravelIsNoClick) {
  down(550, 1000);
  frame();
  up(800, 1500);
  frame();
  EXPECT_EQ(log, (Events{"High.press", "High.release"}));
  log.clear();
  // Out and back in: the release is over the widget but the pointer travelled too far.
  down(650, 1000);
  frame();
  move(650, 1300);
  frame();
  move(650, 1000);
  frame();
  up(650, 1000);
  frame();
  EXPECT_EQ(log, (Events{"High.press", "High.drag", "High.dragout", "High.drag", "High.release"}));
}

TEST_F(Dispatch, DoubleClickNeedsTwoQuickClicksOnTheSameObject) {
  tap(650, 1000);
  tap(650, 1000);  // two frames later: well inside the interval
  EXPECT_EQ(log, (Events{"High.press", "High.release", "High.click", "High.press", "High.release",
                         "High.click", "High.double"}));
  log.clear();
  // A third click starts a new pair.
  tap(650, 1000);
  EXPECT_EQ(std::count(log.begin(), log.end(), "High.double"), 0);
  log.clear();
  // Slow clicks are two single clicks.
  frames(30);  // 0.5 s
  tap(650, 1000);
  frames(30);
  tap(650, 1000);
  EXPECT_EQ(std::count(log.begin(), log.end(), "High.double"), 0);
  log.clear();
  // A quick click on another object does not pair with the last one.
  tap(450, 1000);
  tap(650, 1000);
  EXPECT_EQ(std::count(log.begin(), log.end(), "High.double"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Low.double"), 0);
}

TEST_F(Dispatch, DragGoesToThePressedObjectWithVirtualDeltasYUpAndDragOutOnLeaving) {
  // A half-size window: virtual deltas are twice the screen ones.
  rt.input().setScreenSize(540, 960);
  down(650, 1000);
  frame();
  move(650, 900);  // up by 100 virtual pixels
  move(800, 900);  // right by 150, leaving High
  move(810, 900);  // still outside: no second drag out
  move(650, 900);  // back in
  move(850, 900);  // out again
  frame();
  up(850, 900);
  frame();
  EXPECT_EQ(log, (Events{"High.press", "High.drag", "High.drag", "High.dragout", "High.drag", "High.drag",
                         "High.drag", "High.dragout", "High.release"}));
  ASSERT_EQ(highLog->drags.size(), 5u);
  EXPECT_NEAR(highLog->drags[0].x, 0, 1e-3);
  EXPECT_NEAR(highLog->drags[0].y, 100, 1e-3);
  EXPECT_NEAR(highLog->drags[1].x, 150, 1e-3);
  EXPECT_NEAR(highLog->drags[1].y, 0, 1e-3);
  EXPECT_TRUE(lowLog->drags.empty());
}

TEST_F(Dispatch, DisabledCollidersInactiveObjectsAndClippedAreasAreNotHit) {
  high->getComponent<BoxCollider>()->setEnabled(false);
  tap(550, 1000);
  EXPECT_EQ(log.front(), "Low.press");
  log.clear();
  high->getComponent<BoxCollider>()->setEnabled(true);
  high->setActive(false);
  tap(550, 1000);
  EXPECT_EQ(log.front(), "Low.press");
  log.clear();
  high->setActive(true);
  // A clipping panel around High that shows only x 600..700: the overlap is clipped away.
  Object* clipper = rt.createObject("Clipper", rootObject);
  auto* panel = clipper->addComponent<Panel>();
  panel->setClipping(Panel::Clipping::Clip);
  Vec2 c = root->virtualToWorld({650, 1000});
  panel->setClipRegion(c, {100, 400});
  high->setParent(clipper);
  frame();
  tap(550, 1000);
  EXPECT_EQ(log.front(), "Low.press");
  log.clear();
  tap(650, 1000);
  EXPECT_EQ(log.front(), "High.press");
}

TEST_F(Dispatch, FullyTransparentWidgetsAndPanelsTakeNoTaps) {
  // High's own widget at alpha 0: the tap falls through to Low.
  high->getComponent<Widget>()->setAlpha(0);
  frame();
  tap(550, 1000);
  EXPECT_EQ(log.front(), "Low.press");
  log.clear();
  high->getComponent<Widget>()->setAlpha(1);
  // A panel at alpha 0 above High hides it from taps too; a faint one does not.
  Object* group = rt.createObject("Group", rootObject);
  auto* panel = group->addComponent<Panel>();
  high->setParent(group);
  for (float a : {0.0f, 0.01f}) {
    panel->setAlpha(a);
    frames(30);
    tap(550, 1000);
    EXPECT_EQ(log.front(), a == 0 ? "Low.press" : "High.press") << a;
    log.clear();
  }
  // A touch area without a widget goes by its enclosing panel.
  Object* bare = rt.createObject("Bare", group);
  bare->setWorldPosition({root->virtualToWorld({900, 300}).x, root->virtualToWorld({900, 300}).y, 0});
  bare->addComponent<BoxCollider>(Vec2{50, 50});
  bare->addComponent<EventLog>(log);
  panel->setAlpha(0);
  frames(30);
  tap(900, 300);
  EXPECT_TRUE(log.empty());
  panel->setAlpha(1);
  frames(30);
  tap(900, 300);
  EXPECT_EQ(log.front(), "Bare.press");
}

TEST_F(Dispatch, AnObjectDestroyedWhilePressedGetsNothingMore) {
  down(650, 1000);
  frame();
  rt.destroy(high);
  frame();
  up(650, 1000);
  frame();
  EXPECT_EQ(log, (Events{"High.press"}));
}

TEST_F(Dispatch, EveryEnabledComponentOfTheHitObjectHearsTheEvent) {
  Events second;
  auto* extra = high->addComponent<EventLog>(second);
  tap(650, 1000);
  EXPECT_EQ(second, (Events{"High.press", "High.release", "High.click"}));
  second.clear();
  extra->setEnabled(false);
  tap(650, 1000);
  EXPECT_TRUE(second.empty());
}

}  // namespace
}  // namespace qv::ui::test
