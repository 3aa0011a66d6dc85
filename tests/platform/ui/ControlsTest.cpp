#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/DragScrollView.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteCatalog.h"
#include "tests/platform/ui/UiFixture.h"

namespace qv::ui::test {
namespace {

using Controls = UiFixture;

TEST_F(Controls, ButtonRunsKeyedCallbacksOnceAndIgnoresClicksWhileDisabled) {
  Object* o = place<Sprite>("Button", 540, 960, 200, 100, 1);
  o->getComponent<Sprite>()->setSpriteName("Rec");
  auto* button = o->addComponent<Button>();
  std::vector<std::string> calls;
  EXPECT_TRUE(button->onClickCallbacks.add("log", [&] { calls.push_back("log"); }));
  EXPECT_FALSE(button->onClickCallbacks.add("log", [&] { calls.push_back("log again"); }));
  button->onClickCallbacks.add([&] { calls.push_back(Button::current() == button ? "current" : "?"); });
  frame();
  tap(540, 960);
  EXPECT_EQ(calls, (std::vector<std::string>{"log", "current"}));
  EXPECT_EQ(Button::current(), nullptr);
  calls.clear();
  button->setIsEnabled(false);
  frames(30);
  tap(540, 960);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(button->state(), Button::State::Disabled);
  button->setIsEnabled(true);
  frames(30);
  tap(540, 960);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Controls, ButtonTintsByStateAndSwapsTheNormalSprite) {
  Object* o = place<Sprite>("Button", 540, 960, 200, 100, 1);
  auto* sprite = o->getComponent<Sprite>();
  sprite->setSpriteName("Rec");
  sprite->setColor(Color::hex(0x336699));
  auto* button = o->addComponent<Button>();
  button->setDuration(0);
  button->setPressedColor({1, 0, 0, 1});
  EXPECT_EQ(button->defaultColor(), Color::hex(0x336699));
  EXPECT_EQ(button->normalSprite(), "Rec");
  down(540, 960);
  frame();
  EXPECT_EQ(sprite->color(), (Color{1, 0, 0, 1}));
  up(540, 960);
  frame();
  frame();
  EXPECT_EQ(sprite->color(), button->hoverColor());  // the mouse is still over it
  move(100, 100);
  frame();
  EXPECT_EQ(sprite->color(), Color::hex(0x336699));
  button->setNormalSprite("Rec on");
  EXPECT_EQ(sprite->spriteName(), "Rec on");
  // Without a target the button still clicks but tints nothing.
  frames(30);
  button->setTweenTarget(nullptr);
  int clicks = 0;
  button->onClickCallbacks.add([&] { ++clicks; });
  Color before = sprite->color();
  tap(540, 960);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sprite->color(), before);
  button->setTweenTarget(o);
  // With a fade, the colour moves over the duration.
  button->setDuration(0.2f);
  down(540, 960);
  frame(0.1);
  frame(0.1);
  EXPECT_EQ(sprite->color(), (Color{1, 0, 0, 1}));
}

// A slider whose background spans virtual x 340..740 at y 960.
class SliderTest : public UiFixture {
 protected:
  SliderTest() {
    back = place<Sprite>("Back", 540, 960, 400, 40, 1);
    back->getComponent<Sprite>()->setSpriteName("white");
    fore = rt.createObject("Foreground", back);
    auto* fs = fore->addComponent<Sprite>("white");
    fs->setSize(400, 40);
    thumb = place("Thumb", 540, 960, 40, 40, 3, true, back);
    slider = back->addComponent<Slider>();
    slider->setForeground(fs);
    slider->setThumb(thumb);
    slider->onChange.add([this](float v) { changes.push_back(v); });
    frame();
  }
  float thumbX() const { return root->worldToVirtual(thumb->worldPosition().xy()).x; }
  Object *back, *fore, *thumb;
  Slider* slider;
  std::vector<float> changes;
};

TEST_F(SliderTest, PressAndDragSetTheValueFromThePointerAlongTheBackground) {
  down(440, 960);  // a quarter along
  frame();
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4);
  EXPECT_NEAR(thumbX(), 440, 1e-3);
  // Dragging the thumb (its events are relayed) beyond the end clamps to 1.
  move(900, 960);
  frame();
  up(900, 960);
  frame();
  EXPECT_EQ(slider->value(), 1);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes.back(), 1);
  // A plain foreground is resized from the start edge.
  slider->setValue(0.5f);
  EXPECT_EQ(fore->getComponent<Widget>()->width(), 200);
  EXPECT_NEAR(root->worldToVirtual(fore->getComponent<Widget>()->worldRect().center()).x, 440, 1e-3);
  // Setting the same value again, or setting without notifying, runs no callback.
  size_t n = changes.size();
  slider->setValue(0.5f);
  slider->set(0.1f, false);
  EXPECT_EQ(changes.size(), n);
}

TEST_F(SliderTest, FilledForegroundsGetTheFillAndStepsRoundTheValue) {
  auto* fs = fore->getComponent<Sprite>();
  fs->setType(SpriteType::Filled);
  slider->setFillDirection(ProgressBar::Direction::BottomToTop);
  slider->setValue(0.3f);
  EXPECT_FLOAT_EQ(fs->fillAmount(), 0.3f);
  EXPECT_EQ(fs->fillDirection(), FillDirection::Vertical);
  slider->setNumberOfSteps(5);  // 0, .25, .5, .75, 1
  slider->setValue(0.6f);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  slider->setValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(slider->value(), 0);
}

// A vertical scroll view: the region is 400 high around the centre (y 760..1160 virtual), the
// content ten rows of 100 laid out by a grid.
class ScrollTest : public UiFixture {
 protected:
  ScrollTest() {
    view = rt.createObject("View", rootObject);
    auto* panel = view->addComponent<Panel>();
    panel->setClipping(Panel::Clipping::Clip);
    panel->setClipRegion({0, 0}, {400, 400});
    scroll = view->addComponent<ScrollView>();
    Object* g = rt.createObject("Grid", view);
    grid = g->addComponent<Grid>();
    grid->setCellHeight(100);
    for (int i = 0; i < 10; ++i) {
      Object* row = rt.createObject("Row" + std::to_string(i), g);
      row->addComponent<Widget>(400, 100);
      row->addComponent<BoxCollider>(Vec2{400, 100});
      row->addComponent<DragScrollView>(scroll);
    }
    Object* barObj = place("Bar", 800, 960, 20, 400, 1);
    auto* bar = barObj->addComponent<ScrollBar>();
    Object* thumbObj = rt.createObject("BarThumb", barObj);
    auto* thumbWidget = thumbObj->addComponent<Widget>(20, 20);
    bar->setForegroundRelayed(thumbWidget);
    scroll->setVerticalScrollBar(bar);
    this->bar = bar;
    grid->reposition();
    scroll->resetPosition();
    frame();
  }
  // The virtual y of a row's centre.
  float rowY(int i) const {
    Object* r = grid->object().child(static_cast<size_t>(i));
    return root->worldToVirtual(r->getComponent<Widget>()->worldRect().center()).y;
  }
  Object* view;
  ScrollView* scroll;
  Grid* grid;
  ScrollBar* bar;
};

TEST_F(ScrollTest, ResetPutsTheFirstRowAtTheTopAndBarsShowTheVisibleShare) {
  EXPECT_NEAR(rowY(0), 810, 1e-3);
  EXPECT_NEAR(bar->barSize(), 0.4f, 1e-4);
  EXPECT_NEAR(bar->value(), 0, 1e-4);
  // Only rows inside the region can be touched.
  std::vector<std::string> log;
  grid->object().child(5)->addComponent<EventLog>(log);
  tap(540, 1310);  // where row 5 is, below the region
  EXPECT_TRUE(log.empty());
}

TEST_F(ScrollTest, DraggingARowScrollsAndTheReleaseSpringsBackInside) {
  down(540, 1000);
  frame();
  move(540, 700);  // up by 300: rows move up
  frame();
  EXPECT_NEAR(rowY(0), 510, 1e-3);
  EXPECT_NEAR(bar->value(), 0.5f, 1e-3);
  move(540, 100);  // far beyond the end
  frame();
  up(540, 100);
  frame();
  // The last row rests on the bottom edge of the region.
  EXPECT_NEAR(rowY(9), 1110, 1e-3);
  EXPECT_NEAR(bar->value(), 1, 1e-3);
  // The region itself never moved.
  Rect clip = view->getComponent<Panel>()->worldClipRect();
  EXPECT_NEAR(clip.top, 200, 1e-3);
  EXPECT_NEAR(clip.bottom, -200, 1e-3);
}

TEST_F(ScrollTest, TheWheelOverARowScrollsInsideTheBounds) {
  scroll->onWheel(1);  // away from the user at the start: nothing above to show
  EXPECT_NEAR(rowY(0), 810, 1e-3);
  grid->object().child(2)->getComponent<DragScrollView>()->onWheel(-2);  // towards the user
  EXPECT_NEAR(rowY(0), 810 - 2 * ScrollView::kWheelStep, 1e-3);
  EXPECT_GT(bar->value(), 0);
  scroll->onWheel(-100);
  EXPECT_NEAR(rowY(9), 1110, 1e-3) << "the last row rests on the region's bottom edge";
  scroll->onWheel(1);
  EXPECT_NEAR(rowY(9), 1110 + ScrollView::kWheelStep, 1e-3);
}

TEST_F(ScrollTest, MovingTheBarScrollsTheView) {
  bar->setValue(0.5f);
  EXPECT_NEAR(rowY(0), 510, 1e-3);
  scroll->setDragAmount(0, 1);
  EXPECT_NEAR(rowY(9), 1110, 1e-3);
  EXPECT_NEAR(bar->value(), 1, 1e-4);
}

TEST_F(ScrollTest, EitherSideOfAViewAndBarLinkMayGoFirst) {
  // The bar outlives the view: moving it later reaches no freed view.
  rt.destroy(view);
  frame();
  bar->setValue(0.3f);
  tap(800, 960);
  // A view whose bar went first keeps scrolling without it.
  Object* other = rt.createObject("Other", rootObject);
  other->addComponent<Panel>()->setClipping(Panel::Clipping::Clip);
  auto* v2 = other->addComponent<ScrollView>();
  v2->setVerticalScrollBar(bar);
  rt.destroy(&bar->object());
  frame();
  EXPECT_EQ(v2->verticalScrollBar(), nullptr);
  v2->setDragAmount(0, 1);
  v2->restrictWithinBounds();
}

TEST_F(Controls, PopupListOpensItsItemsAndSelectsOne) {
  Object* o = place<Sprite>("Popup", 540, 500, 300, 60, 2);
  o->getComponent<Sprite>()->setSpriteName("white");
  auto* popup = o->addComponent<PopupList>();
  for (const char* item : {"House", "Techno", "Trap"}) popup->addItem(item);
  Object* text = rt.createObject("Text", o);
  auto* label = text->addComponent<Label>();
  popup->setTextLabel(label);
  popup->setValue("House");
  std::vector<std::string> picked;
  popup->onChange.add([&](const std::string& v) { picked.push_back(v); });
  frame();
  tap(540, 500);
  ASSERT_TRUE(popup->isOpen());
  ASSERT_EQ(popup->itemObjects().size(), 3u);
  frames(30);
  // Rows of 64 below the widget's bottom edge (y 530): "Trap" is the third.
  tap(540, 530 + 64 * 2.5f);
  EXPECT_FALSE(popup->isOpen());
  EXPECT_EQ(popup->value(), "Trap");
  EXPECT_EQ(label->text(), "Trap");
  EXPECT_EQ(picked, (std::vector<std::string>{"Trap"}));
  frame();
  EXPECT_EQ(o->childCount(), 1u);  // the open list is gone
}

}  // namespace
}  // namespace qv::ui::test

namespace qv::ui::test {
namespace {

struct FakeCatalog : SpriteCatalog {
  std::optional<Vec2> spriteSize(const std::string& atlas, const std::string& sprite) const override {
    if (atlas.empty() && sprite == "Rec") return Vec2{240, 100};
    return std::nullopt;
  }
};

TEST(SpriteCatalogTest, SpritesTakeTheirAtlasSizeEvenWhileTheSceneIsBuilt) {
  VirtualClock clock;
  Runtime rt(clock);
  FakeCatalog catalog;
  rt.services().set<SpriteCatalog>(&catalog);
  Runtime::BuildScope scope(rt);  // the root's creation hook has not run yet
  Object* rootObj = rt.createObject("UI Root");
  rootObj->addComponent<UiRoot>();
  auto* known = rt.createObject("Known", rootObj)->addComponent<Sprite>("Rec");
  auto* unknown = rt.createObject("Unknown", rootObj)->addComponent<Sprite>("Nope");
  unknown->setSize(10, 20);
  EXPECT_TRUE(known->hasSprite());
  EXPECT_TRUE(known->makePixelPerfect());
  EXPECT_EQ(known->width(), 240);
  EXPECT_EQ(known->height(), 100);
  EXPECT_FALSE(unknown->makePixelPerfect());
  EXPECT_EQ(unknown->width(), 10);
}

}  // namespace
}  // namespace qv::ui::test
