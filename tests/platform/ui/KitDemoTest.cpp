// The kit demo built headless: every kind of draw item is there, and the controls answer
// scripted input as a person would use them.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "scenes/kitdemo/KitDemo.h"

namespace qv::ui::test {
namespace {

// The clock is declared before the runtime because members are constructed in declaration order
// and the runtime is built from the clock. The constructor sets the screen size and installs the
// script before building the demo, then looks up the root, which stays null if no UiRoot service
// is registered.
class KitDemo : public ::testing::Test {
 protected:
  KitDemo() {
    rt.input().setScreenSize(540, 960);
    script.install(rt);
    scenes::buildKitDemo(rt);
    root = rt.service<UiRoot>();
  }
  void run(double seconds) {
    // Adding one half rounds to the nearest whole frame, so a product that lands just under an
    // integer does not lose one: 1.3 s gives 78 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      // The clock moves first, so every step sees 1/60 s of new time.
      clock.advance(1.0 / 60);
      rt.step();
    }
  }
  std::vector<DrawItem> draw() {
    std::vector<DrawItem> items;
    root->collectDrawList(items);
    return items;
  }
  VirtualClock clock;
  Runtime rt{clock};
  InputScript script;
  UiRoot* root = nullptr;
};

TEST_F(KitDemo, TheSheetDrawsEveryKindOfItemInsideTheVirtualScreen) {
  ASSERT_NE(root, nullptr);
  run(0.5);
  std::vector<DrawItem> items = draw();
  std::set<DrawKind> kinds;
  std::set<float> fills;
  for (const DrawItem& it : items) {
    kinds.insert(it.kind);
    // The set drops duplicates, so the later check asks for four different fill amounts, not just
    // four filled sprites.
    if (it.kind == DrawKind::Sprite && it.spriteType == SpriteType::Filled) fills.insert(it.fillAmount);
    // Scroll view content may run past the screen; its clip region may not.
    std::vector<Vec2> points(std::begin(it.corners), std::end(it.corners));
    // Two opposite corners are enough to bound an axis-aligned clip rectangle.
    if (it.clip.enabled) points = {{it.clip.x, it.clip.y}, {it.clip.x + it.clip.w, it.clip.y + it.clip.h}};
    for (const Vec2& c : points) {
      // Coordinates are in the 1080 x 1920 virtual screen, twice the 540 x 960 set on the input,
      // with one unit of slack on each side.
      EXPECT_GE(c.x, -1) << it.objectId;
      EXPECT_LE(c.x, 1081) << it.objectId;
      EXPECT_GE(c.y, -1) << it.objectId;
      EXPECT_LE(c.y, 1921) << it.objectId;
    }
  }
  EXPECT_EQ(kinds,
            (std::set<DrawKind>{DrawKind::Sprite, DrawKind::Label, DrawKind::Texture, DrawKind::Rect}));
  EXPECT_GE(fills.size(), 4u);
  EXPECT_EQ(draw().size(), items.size());  // stable from frame to frame
}

TEST_F(KitDemo, ScriptedInputWorksTheControls) {
  ASSERT_TRUE(
      script.parse("0.3 tap DemoButton\n"
                   "0.5 drag DemoSliderThumb 140 0\n"
                   "0.8 drag Item3 0 -150\n"
                   "1.1 tap DemoPopup\n"));
  auto* slider = rt.find("DemoSlider")->getComponent<Slider>();
  // The starting values are read before any frame runs, since both drags are judged by how far
  // they move the controls.
  float before = slider->value();
  Object* view = rt.find("DemoScrollView");
  float viewY = view->transform().localPosition.y;
  // The last command starts at 1.1 s, so this leaves 0.2 s, about 12 frames, for the tap to take
  // effect.
  run(1.3);
  EXPECT_FALSE(script.failed()) << script.error();
  EXPECT_EQ(rt.find("DemoIndicator")->getComponent<Widget>()->color(),
            Color::hex(scenes::KitDemoLayout::kIndicatorOn));
  EXPECT_EQ(rt.find("DemoButtonLabel")->getComponent<Label>()->text(), "Clicked!");
  // A drag of 140 along a travel of 560 adds a quarter to the slider's value.
  EXPECT_NEAR(slider->value(), before + 140.0f / 560.0f, 0.01f);
  // Script y points down and local y points up, so a drag of -150 raises the view by 150.
  EXPECT_NEAR(view->transform().localPosition.y, viewY + 150, 0.5f);  // dragged up, content follows
  EXPECT_TRUE(rt.find("DemoPopup")->getComponent<PopupList>()->isOpen());
}

}  // namespace
}  // namespace qv::ui::test
