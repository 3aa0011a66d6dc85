// The interface builder makes named, anchored objects with the right kit parts, and Tools
// parses hex colours strictly.
#include <gtest/gtest.h>

#include <map>

#include "app/shell/Tools.h"
#include "app/shell/UserInterfaceTemplate.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteCatalog.h"
#include "platform/ui/UiRoot.h"
#include "tests/harness/World.h"

namespace qv {
namespace {

// Answers size queries from a fixed table, so the expected sizes below follow from three known
// sprites. The key joins both names, as in "kit/knob"; an unknown pair gives nullopt, which leads
// to the builder's "isn't found" warning.
class SmallCatalog final : public ui::SpriteCatalog {
 public:
  std::optional<Vec2> spriteSize(const std::string& atlas, const std::string& sprite) const override {
    auto it = sizes.find(atlas + "/" + sprite);
    if (it == sizes.end()) return std::nullopt;
    return it->second;
  }
  // The track's 10:1 shape makes a size derived from its aspect ratio easy to tell from one that
  // was passed in.
  std::map<std::string, Vec2> sizes{{"kit/track", {400, 40}}, {"kit/knob", {60, 60}}, {"kit/fill", {400, 40}}};
};

class InterfaceBuilderTest : public ::testing::Test {
 protected:
  // Registers the catalog before any object is built, since the builder needs it for sprite sizes.
  // The panel's 600x300 size and depth 7 are the base for the sizes and depths expected in the
  // tests.
  InterfaceBuilderTest() : world({.audio = false}) {
    world.runtime().services().set<ui::SpriteCatalog>(&catalog);
    world.build([&](Runtime& rt) {
      Object* rootObject = rt.createObject("UI Root");
      rootObject->addComponent<ui::UiRoot>();
      panel = rt.createObject("Panel", rootObject);
      panel->addComponent<ui::Widget>(600, 300)->setDepth(7);
      builder = rootObject->addComponent<UserInterfaceTemplate>();
      builder->_Atlas = "kit";
      builder->_Font = "DejaVu Sans";
    });
  }

  // Declared before `world` on purpose: the services hold its address, and members are destroyed
  // in reverse order, so the catalog outlives the world.
  SmallCatalog catalog;
  test::World world;
  Object* panel = nullptr;
  UserInterfaceTemplate* builder = nullptr;
};

TEST_F(InterfaceBuilderTest, LabelsWidgetsAndSpritesAreNamedChildrenAnchoredToTheirParent) {
  Object* label = builder->CreateLabel(panel, "Title", "Hello");
  auto* l = label->getComponent<ui::Label>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(label->parent(), panel);
  EXPECT_EQ(label->name(), "Title");
  EXPECT_EQ(l->text(), "Hello");
  EXPECT_EQ(l->font(), "DejaVu Sans");
  // One above the panel's 7, so the label is drawn over its parent.
  EXPECT_EQ(l->depth(), 8);
  // 100 is the size used when none is passed; with ShrinkContent it acts as an upper bound, and
  // longer text is made smaller to fit.
  EXPECT_EQ(l->fontSize(), 100);
  EXPECT_EQ(l->overflow(), ui::Label::Overflow::ShrinkContent);
  EXPECT_EQ(l->leftAnchor.target, panel);
  EXPECT_EQ(l->topAnchor.target, panel);

  Object* widget = builder->CreateWidget(panel, "Box");
  auto* w = widget->getComponent<ui::Widget>();
  // With no size arguments the widget copies the parent's 600x300.
  EXPECT_EQ(w->width(), 600);
  EXPECT_EQ(w->height(), 300);
  EXPECT_EQ(w->depth(), 7) << "a plain widget sits level with its parent";
  auto* anchor = widget->getComponent<ui::Anchor>();
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->container(), panel);
  EXPECT_EQ(anchor->updateMode(), ui::AnchorUpdate::OnUpdate);
  // AddLabel puts the label on the widget's own object and takes that widget's depth plus one: 7 +
  // 1 = 8.
  ui::Label* caption = builder->AddLabel(widget, "Caption");
  EXPECT_EQ(caption->depth(), 8);
  EXPECT_EQ(caption->text(), "Caption");
  EXPECT_EQ(widget->getComponent<ui::Widget>(), w) << "no new child, the label joins the object";
  EXPECT_EQ(widget->childCount(), 0u);
  // Changes the Anchor that CreateWidget added. The arguments are the pixel offset x and y, then
  // the relative offset x and y.
  builder->SetAnchors(widget, 5, -6, 0.25f, 0.5f);
  EXPECT_EQ(anchor->pixelOffset(), (Vec2{5, -6}));
  EXPECT_EQ(anchor->relativeOffset(), (Vec2{0.25f, 0.5f}));

  Object* sprite = builder->CreateSprite(panel, "Knob", "knob");
  auto* s = sprite->getComponent<ui::Sprite>();
  EXPECT_EQ(s->spriteName(), "knob");
  EXPECT_EQ(s->atlas(), "kit");
  EXPECT_EQ(s->width(), 60) << "the atlas size";
  EXPECT_EQ(s->depth(), 8);
  // An explicit size replaces the catalog's 60x60 and need not keep its aspect ratio.
  Object* sized = builder->CreateSprite(panel, "Wide", "knob", 90, 30);
  EXPECT_EQ(sized->getComponent<ui::Sprite>()->width(), 90);
}

TEST_F(InterfaceBuilderTest, SpriteWarningsNameTheObjectAndCreationGoesOn) {
  // The warning names the object, "Ghost", and not the sprite that was asked for. The object is
  // still returned with an empty sprite name, so callers can go on using it.
  Object* missing = builder->CreateSprite(panel, "Ghost", "no-such-sprite");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(world.logged("MAD UI WARNING: Sprite with name Ghost isn't found"));
  EXPECT_EQ(missing->getComponent<ui::Sprite>()->spriteName(), "");

  // The two flags choose whether the last number is a width or a height. With neither set, 80 has
  // no meaning and is dropped.
  Object* both = builder->CreateSprite(panel, "Flat", "track", false, false, 80);
  EXPECT_TRUE(world.logged("MAD UI WARNING: Check creation params of Flat"));
  EXPECT_EQ(both->getComponent<ui::Sprite>()->width(), 400) << "both flags false keeps the atlas size";

  // With both flags set, 20 is taken as the height. The width follows from the track's ratio: 400
  // / 40 = 10, and 20 * 10 = 200. Under the width rule the sprite would be 20 wide and 2 high.
  Object* tall = builder->CreateSprite(panel, "Tall", "track", true, true, 20);
  auto* t = tall->getComponent<ui::Sprite>();
  EXPECT_EQ(t->keepAspectRatio(), ui::Widget::AspectRatio::BasedOnHeight) << "the height rule wins";
  EXPECT_EQ(t->height(), 20);
  EXPECT_EQ(t->width(), 200);
}

TEST_F(InterfaceBuilderTest, SliderHasThumbAndForegroundAndLogsItsChanges) {
  // Runs once with a foreground sprite and once without; an empty name has to give a plain widget
  // in that place, so the slider still has a foreground to work with.
  for (std::string fg : {"fill", ""}) {
    SCOPED_TRACE("foreground \"" + fg + "\"");
    // The width rule with 400 gives the track its full 400x40, which is where the thumb's height
    // of 40 comes from; the knob's own size is 60x60.
    Object* back = builder->CreateSlider(panel, "Volume", "track", "knob", fg, true, false, 400,
                                         ui::ProgressBar::Direction::LeftToRight, 0.25f);
    ASSERT_EQ(back->childCount(), 2u);
    Object* thumb = back->findChild("Thumb");
    Object* foreground = back->findChild("Foreground");
    ASSERT_NE(thumb, nullptr);
    ASSERT_NE(foreground, nullptr);
    EXPECT_EQ(foreground->getComponent<ui::Sprite>() != nullptr, !fg.empty());
    EXPECT_EQ(thumb->getComponent<ui::Widget>()->height(), 40) << "the thumb takes the back's height";
    // The slider places the thumb from its value. An enabled anchor that updates each frame would
    // pull the thumb back to its anchored spot.
    EXPECT_FALSE(thumb->getComponent<ui::Anchor>()->enabled());
    EXPECT_NE(thumb->getComponent<ui::BoxCollider>(), nullptr);
    auto* slider = back->getComponent<ui::Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_EQ(slider->thumb(), thumb);
    EXPECT_EQ(slider->foreground(), foreground->getComponent<ui::Widget>());
    EXPECT_FALSE(world.logged("Volume's value was changed")) << "the starting value is not a change";
    slider->setValue(0.5f);
    EXPECT_TRUE(world.logged("Volume's value was changed to 0.5"));
    // The next pass uses the name "Volume" again and checks that no change was logged, so this
    // pass's line must go. The frame after destroy() lets the old slider disappear before its
    // successor is made.
    world.clearLog();
    back->destroy();
    world.frame();
  }
}

TEST_F(InterfaceBuilderTest, ButtonsGetAColliderClearTintsAndLogTheirClicks) {
  Object* box = builder->CreateWidget(panel, "Ok", 200, 80);
  ui::Button* button = builder->AddButton(box);
  auto* collider = box->getComponent<ui::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  // The collider takes the widget's size, and the auto-resize flag keeps the two equal when the
  // widget changes later.
  EXPECT_EQ(collider->size(), (Vec2{200, 80}));
  EXPECT_TRUE(box->getComponent<ui::Widget>()->autoResizeBoxCollider());
  // Clicked twice so that a hook added on each click would show up in the callback count below.
  world.click("Ok");
  world.click("Ok");
  EXPECT_TRUE(world.logged("Ok pressed"));
  // A tint multiplies the sprite's colour, so white leaves the button looking the same under the
  // pointer and while pressed.
  EXPECT_EQ(button->hoverColor(), Color::white());
  EXPECT_EQ(button->pressedColor(), Color::white());
  EXPECT_TRUE(button->onClickCallbacks.contains(Tools::kAnalyticsKey));
  EXPECT_EQ(button->onClickCallbacks.size(), 2u) << "the analytics hook is added once";

  Object* choice = builder->CreateWidget(panel, "Choice");
  // Atlas and font are not passed here; they come from the builder's _Atlas and _Font.
  builder->AddPopupList(choice, {"one", "two", "three"});
  auto* list = choice->getComponent<ui::PopupList>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->items(), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(list->atlas, "kit");
  EXPECT_EQ(list->font, "DejaVu Sans");
}

TEST(Tools, HexToColorReadsSixDigitsAndRefusesLess) {
  struct Case {
    const char* text;
    bool ok;
    Color expected;
  };
  // Its alpha of 0.4 matters: a successful parse sets alpha to 1, while a refused text must leave
  // all four channels as they were.
  const Color unchanged{0.1f, 0.2f, 0.3f, 0.4f};
  // '#' is skipped wherever it stands, so "##00#00ff" reads as 0000ff. Reading stops after six
  // digits, so "#102030ff-and-more" gives 16, 32, 48 and ignores the rest. Fewer than six digits,
  // a non-hex letter or a leading space makes the parse fail.
  const Case cases[] = {
      {"#FF8000", true, {1.f, 128 / 255.f, 0.f, 1.f}},
      {"00ff00", true, {0.f, 1.f, 0.f, 1.f}},
      {"##00#00ff", true, {0.f, 0.f, 1.f, 1.f}},
      {"#102030ff-and-more", true, {16 / 255.f, 32 / 255.f, 48 / 255.f, 1.f}},
      {"#FFF", false, unchanged},
      {"", false, unchanged},
      {"#12345G", false, unchanged},
      {" 123456", false, unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Color color = unchanged;
    EXPECT_EQ(Tools::HexToColor(color, c.text), c.ok);
    EXPECT_NEAR(color.r, c.expected.r, 1e-5);
    EXPECT_NEAR(color.g, c.expected.g, 1e-5);
    EXPECT_NEAR(color.b, c.expected.b, 1e-5);
    EXPECT_NEAR(color.a, c.expected.a, 1e-5);
  }
}

TEST(Tools, TreesSwitchAsAWholeAndPositionsChangeOneCoordinate) {
  test::World world({.audio = false});
  Object *top = nullptr, *leaf = nullptr;
  world.build([&](Runtime& rt) {
    top = rt.createObject("Top");
    top->transform().localPosition = {10, 20, 0};
    Object* mid = rt.createObject("Mid", top);
    leaf = rt.createObject("Leaf", mid);
    leaf->setActive(false);
  });
  // The leaf was switched off by its own flag, so activating Top alone would not bring it back;
  // the call has to set the flag on each descendant.
  Tools::SetActiveWithChildren(*top, true);
  EXPECT_TRUE(leaf->activeInHierarchy());
  Tools::SetActiveWithChildren(*top, false);
  // Tests the leaf's own flag and not its state in the hierarchy, which would be off just because
  // Top is.
  EXPECT_FALSE(leaf->activeSelf());
  Tools::SetActiveWithChildren(*top, true);
  // The setter works in world coordinates. Top stands at y 20 and Mid adds nothing, so world 5 is
  // stored as local 5 - 20 = -15, while x stays at the inherited 10.
  Tools::SetPositionY(*leaf, 5);
  EXPECT_FLOAT_EQ(Tools::GetPositionX(*leaf), 10);
  EXPECT_FLOAT_EQ(Tools::GetPositionY(*leaf), 5);
  EXPECT_FLOAT_EQ(leaf->transform().localPosition.y, -15);
}

}  // namespace
}  // namespace qv
