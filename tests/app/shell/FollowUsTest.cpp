// The follow-us panel: link slots in the column, opening and closing, the backdrop, and links
// handed to the platform's opener (web addresses only).
#include <gtest/gtest.h>

#include "app/shell/UIFollowUs.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UiRoot.h"
#include "tests/harness/World.h"

namespace qv {
namespace {

// Each test calls build() first, which fills `follow`; `opened` then collects the addresses that
// reach the opener, so nothing leaves the process.
class FollowUsTest : public ::testing::Test {
 protected:
  // Makes a UI root with the button and its container, then adds UIFollowUs last, because its
  // ReContainer must already exist. popupSide and urls are set in the same callback, before the
  // first frame runs. Leaving `urls` empty makes the panel take its links from the shipped
  // resource.
  void build(UIFollowUs::ListSide side, std::vector<std::string> urls = {}) {
    world.runtime().app().setUrlOpener([this](const std::string& url) { opened.push_back(url); });
    world.build([&](Runtime& rt) {
      Object* root = rt.createObject("UI Root");
      root->addComponent<ui::UiRoot>();
      Object* button = rt.createObject("FollowUsButton", root);
      button->transform().localPosition = {400, -860, 0};
      button->addComponent<ui::Sprite>("logo-cyrcle")->setSize(100, 100);
      button->addComponent<ui::BoxCollider>();
      button->addComponent<ui::Button>();
      Object* box = rt.createObject("FollowUsContainer", root);
      box->addComponent<ui::Widget>(100, 600);
      follow = button->addComponent<UIFollowUs>();
      follow->ReContainer = box->getComponent<ui::Widget>();
      follow->popupSide = side;
      follow->urls = std::move(urls);
    });
    world.frame();
  }
  // Counts from 1, like the object names. The result of find is used unchecked, so n must be a
  // link that exists; a test for absence calls world.find itself.
  ui::Widget* link(int n) { return world.find("FollowUsLink" + std::to_string(n))->getComponent<ui::Widget>(); }
  bool backdropCatches() { return world.find("FollowUsFade")->getComponent<ui::BoxCollider>()->enabled(); }

  test::World world{{.audio = false}};
  UIFollowUs* follow = nullptr;
  std::vector<std::string> opened;
};

TEST_F(FollowUsTest, TheWebSiteIsAtTheBottomOfADownwardColumnAndAtTheTopOfAnUpwardOne) {
  build(UIFollowUs::ListSide::Bottom);
  ASSERT_EQ(follow->btns.size(), 6u) << "six links from the shipped resource";
  EXPECT_FLOAT_EQ(link(1)->bottomAnchor.relative, 0.f);
  // A slot is 0.16 of the container's height. Link 6 is slot index 5, so it spans 5 * 0.16 = 0.80
  // to 0.96, and six links leave the top 0.04 free.
  EXPECT_FLOAT_EQ(link(1)->topAnchor.relative, 0.16f);
  EXPECT_FLOAT_EQ(link(6)->bottomAnchor.relative, 0.80f);
  EXPECT_FLOAT_EQ(link(6)->topAnchor.relative, 0.96f);
  EXPECT_EQ(link(1)->object().getComponent<ui::Sprite>()->spriteName(), "logo-cyrcle");
  EXPECT_EQ(link(6)->object().getComponent<ui::Sprite>()->spriteName(), "icon-instagram");
  // The scale animation works about the pivot, so Top keeps the upper edge fixed while the column
  // grows downward.
  EXPECT_EQ(follow->ReContainer->pivot(), ui::Pivot::Top);
}

TEST_F(FollowUsTest, AnUpwardColumnReversesTheSlotsAndGrowsFromItsBottomEdge) {
  build(UIFollowUs::ListSide::Top);
  // The slot index is reversed here: link 1 takes index 5 (0.80) and link 6 takes index 0.
  EXPECT_FLOAT_EQ(link(1)->bottomAnchor.relative, 0.80f);
  EXPECT_FLOAT_EQ(link(6)->bottomAnchor.relative, 0.f);
  EXPECT_EQ(follow->ReContainer->pivot(), ui::Pivot::Bottom);
  world.click("FollowUsButton");
  // Half a second is enough for the opening scale to reach 1. Measured earlier, the rectangles
  // would still be shrunk and the order and aspect checks would mean little.
  world.seconds(0.5);
  world.frame();
  ui::Rect site = link(1)->worldRect(), insta = link(6)->worldRect();
  EXPECT_GT(site.bottom, insta.top - 1) << "the web site is above Instagram";
  EXPECT_NEAR(site.width(), site.height(), 1.f) << "icons keep a 1:1 aspect";
}

TEST_F(FollowUsTest, ClicksOpenAndCloseTheColumnAndTheBackdropWaitsForKostil) {
  build(UIFollowUs::ListSide::Top);
  ui::UiRoot* root = ui::UiRoot::find(world.runtime());
  EXPECT_EQ(root->hitTest({540, 960}), nullptr) << "nothing catches clicks right after the build";
  // Checked again after some time, because a collider switched on by a delayed step would not show
  // up in the first hit test.
  world.seconds(0.2);
  EXPECT_FALSE(backdropCatches());
  EXPECT_EQ(world.find("FollowUsFade")->getComponent<ui::Button>()->tweenTarget(), nullptr);

  world.click("FollowUsButton");
  EXPECT_TRUE(follow->showing);
  EXPECT_TRUE(backdropCatches());
  // A single frame leaves the scale partway, so the next click arrives during the opening
  // animation.
  world.frame();
  world.click("FollowUsButton");  // a quick second press reverses from where the scale stands
  EXPECT_FALSE(follow->showing);
  world.seconds(0.5);
  // An exact comparison: the closing scale has to end on 0 itself, even though it started from a
  // partly open column.
  EXPECT_EQ(follow->ReContainer->object().transform().localScale.x, 0.f);

  world.click("FollowUsButton");
  world.seconds(0.5);
  EXPECT_FLOAT_EQ(follow->ReContainer->object().transform().localScale.x, 1.f);
  EXPECT_EQ(root->hitTest({100, 300}), world.find("FollowUsFade")) << "open, the backdrop covers the screen";
  world.click("FollowUsFade");
  EXPECT_FALSE(follow->showing);
  // No frame runs between the click and this check, so the collider goes off at once and not when
  // the closing animation ends. Otherwise the backdrop would swallow clicks meant for what lies
  // under it.
  EXPECT_FALSE(backdropCatches());
  EXPECT_TRUE(opened.empty());
}

TEST_F(FollowUsTest, ALinkClosesTheColumnAndHandsItsAddressToTheOpener) {
  build(UIFollowUs::ListSide::Bottom);
  world.click("FollowUsButton");
  world.frame();  // still opening
  world.click("FollowUsLink3");
  EXPECT_FALSE(follow->showing);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://quorvel.example/follow/twitter");
}

TEST_F(FollowUsTest, OnlyWebAddressesOpenAndAShortListOfLinksMakesFewerButtons) {
  build(UIFollowUs::ListSide::Bottom, {"HTTPS://quorvel.example/a", "file:///etc/passwd", "javascript:alert(1)",
                                       "http://quorvel.example/b"});
  // Refused addresses still get a button; the refusal happens on the click, which is why four
  // buttons lead to two opened addresses.
  EXPECT_EQ(follow->btns.size(), 4u);
  EXPECT_EQ(world.find("FollowUsLink5"), nullptr);
  for (int n = 1; n <= 4; ++n) {
    // A link click closes the column, so each pass opens it again before the next link.
    world.click("FollowUsButton");
    world.click("FollowUsLink" + std::to_string(n));
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"HTTPS://quorvel.example/a", "http://quorvel.example/b"}));
  EXPECT_TRUE(world.logged("only http and https addresses are opened"));
}

TEST(FollowUsLinks, TheLinksResourceIsReadInOrderAndBadTextGivesNone) {
  EXPECT_EQ(UIFollowUs::parseLinks(R"({"links": [{"url": "https://a"}, {"name": "x"}, {"url": "https://c"}]})"),
            (std::vector<std::string>{"https://a", "", "https://c"}));
  EXPECT_TRUE(UIFollowUs::parseLinks("{not json").empty());
  EXPECT_TRUE(UIFollowUs::parseLinks(R"({"links": 3})").empty());
  // A scheme with nothing behind it is not an address, even though the scheme itself is allowed.
  EXPECT_FALSE(UIFollowUs::isWebAddress("https://"));
  EXPECT_FALSE(UIFollowUs::isWebAddress("ftp://quorvel.example"));
}

}  // namespace
}  // namespace qv
