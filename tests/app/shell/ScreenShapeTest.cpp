/*
 * Checks how the screen size becomes a device class, a long-screen state and a panel's scale and
 * offsets, and when widgets stop following their anchors. The size tests set a screen through the
 * input and then query Aspects or ResolutionController, or build a panel that adapts itself.
 * Aspects keeps its last result in static state, so the fixture resets it around each test to stop
 * one test's screen from reaching the next. The anchor test depends on elapsed world time instead.
 */
#include <gtest/gtest.h>

#include "app/shell/Aspects.h"
#include "app/shell/ConvertingAspectPanel.h"
#include "app/shell/ResolutionController.h"
#include "app/shell/UnAnchorer.h"
#include "platform/engine/Object.h"
#include "platform/ui/Widget.h"
#include "tests/harness/World.h"

namespace {

class ScreenShape : public ::testing::Test {
 protected:
  void SetUp() override { Aspects::reset(); }
  void TearDown() override { Aspects::reset(); }
  void screen(int w, int h) { world.runtime().input().setScreenSize(w, h); }
  qv::test::World world;
};

TEST_F(ScreenShape, DevicesAreClassedByAspectRatio) {
  struct Case {
    int w, h;
    typeDevice device;
  };
  // The class follows from long side over short side: 2436 / 1125 and 2340 / 1080 are about 2.17
  // (iphoneX), 2048 / 1536 is 1.33 in either orientation (ipad), and 1.78 and 1.6 give iphone. A
  // square also gives iphone, so a ratio below the tablet's does not count as a tablet.
  const Case cases[] = {{1125, 2436, typeDevice::iphoneX}, {1080, 2340, typeDevice::iphoneX},
                        {1080, 1920, typeDevice::iphone},  {1536, 2048, typeDevice::ipad},
                        {2048, 1536, typeDevice::ipad},    {1600, 2560, typeDevice::iphone},
                        {1000, 1000, typeDevice::iphone}};
  for (const Case& c : cases) {
    screen(c.w, c.h);
    EXPECT_EQ(Aspects::CurrentDevice(world.runtime()), c.device) << c.w << "x" << c.h;
    // Equal sides count as portrait.
    EXPECT_EQ(Aspects::isPortrait, c.w <= c.h);
  }
  // A minimised window is not classified: the class of the last real size stands.
  screen(1125, 2436);
  // Called for its side effect: it stores the class that the 0x0 query below has to return.
  Aspects::CurrentDevice(world.runtime());
  screen(0, 0);
  EXPECT_EQ(Aspects::CurrentDevice(world.runtime()), typeDevice::iphoneX);
}

TEST_F(ScreenShape, LongScreensAreOnlyTheTwoToOneOnes) {
  struct Case {
    int w, h;
    TypeResolution state;
  };
  // 2160 / 1080 is exactly 2. Both 2106 (1.95) and 2340 (2.17) fall outside, so a longer screen is
  // not automatically a long one.
  const Case cases[] = {{1080, 2160, TypeResolution::longRes},
                        {1080, 2106, TypeResolution::standart},
                        {1080, 2340, TypeResolution::standart},
                        {1536, 2048, TypeResolution::standart}};
  for (const Case& c : cases) {
    screen(c.w, c.h);
    EXPECT_EQ(ResolutionController::GetScreenState(world.runtime()), c.state) << c.w << "x" << c.h;
  }
}

TEST_F(ScreenShape, PanelsMoveAndScaleOnlyOnTallAndTabletPortraitScreens) {
  struct Case {
    int w, h;
    float scale, top, bottom;
  };
  // The last case is a minimised window (size 0): it has no shape, and nothing changes.
  const Case cases[] = {
      {1125, 2436, 0.9f, -80, 60}, {1536, 2048, 0.8f, 0, 0}, {1080, 1920, 1, 0, 0}, {0, 0, 1, 0, 0}};
  for (const Case& c : cases) {
    // Without this the 0x0 case would run with the class left over from 1080x1920.
    Aspects::reset();
    screen(c.w, c.h);
    ConvertingAspectPanel* panel = nullptr;
    world.build([&](qv::Runtime& rt) {
      qv::Object* o = rt.createObject("Top");
      o->addComponent<qv::ui::Widget>(100, 100);
      panel = o->addComponent<ConvertingAspectPanel>();
      panel->topIphoneXOffset = -80;
      panel->bottomIphoneXOffset = 60;
      // `scale` and the two offsets belong to the tall class, `ipadScale` to the tablet class,
      // which moves no anchors.
      panel->scale = 0.9f;
      panel->ipadScale = 0.8f;
    });
    auto* w = panel->object().getComponent<qv::ui::Widget>();
    EXPECT_FLOAT_EQ(panel->object().transform().localScale.x, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(w->topAnchor.absolute, c.top);
    EXPECT_FLOAT_EQ(w->bottomAnchor.absolute, c.bottom);
  }

  // Once a query saw a landscape screen, panels made afterwards are left as they are.
  screen(2436, 1125);
  Aspects::ResolutionScreen(world.runtime());
  ConvertingAspectPanel* late = nullptr;
  world.build([&](qv::Runtime& rt) {
    late = rt.createObject("Late")->addComponent<ConvertingAspectPanel>();
    late->scale = 0.5f;
  });
  // The sides have the tall phone's ratio, so it is the orientation alone that keeps the 0.5 from
  // being applied.
  EXPECT_FLOAT_EQ(late->object().transform().localScale.x, 1);
}

TEST_F(ScreenShape, AnchorsFreezeAfterTheLayoutSettles) {
  qv::ui::Widget *deep = nullptr, *child = nullptr, *grandchild = nullptr;
  UnAnchorer* un = nullptr;
  world.build([&](qv::Runtime& rt) {
    qv::Object* a = rt.createObject("A");
    qv::Object* mid = rt.createObject("Mid", a);
    deep = rt.createObject("Deep", mid)->addComponent<qv::ui::Widget>();
    qv::Object* b = rt.createObject("B");
    child = rt.createObject("Child", b)->addComponent<qv::ui::Widget>();
    grandchild = rt.createObject("Grandchild", &child->object())->addComponent<qv::ui::Widget>();
    un = rt.createObject("UI Root")->addComponent<UnAnchorer>();
    // Massive reaches widgets at any depth, here two levels down; FirstChildMassive stops at
    // direct children, which is why the grandchild keeps OnUpdate.
    un->Massive = {a};
    un->FirstChildMassive = {b};
  });
  // Together with the 0.2 below, this places the switch between 1.4 and 1.6 seconds after the
  // build.
  world.seconds(1.4);
  EXPECT_EQ(deep->anchorUpdate(), qv::ui::AnchorUpdate::OnUpdate);
  world.seconds(0.2);
  EXPECT_EQ(deep->anchorUpdate(), qv::ui::AnchorUpdate::OnEnable);
  EXPECT_EQ(child->anchorUpdate(), qv::ui::AnchorUpdate::OnEnable);
  EXPECT_EQ(grandchild->anchorUpdate(), qv::ui::AnchorUpdate::OnUpdate);
  EXPECT_EQ(un->j, 2);
}

}  // namespace
