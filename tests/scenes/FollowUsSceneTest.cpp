// The follow-us panel in the real main scene: it unfolds on screen in front of the pads, a
// click outside it lands on its backdrop, and a link reaches the platform's opener.
#include <gtest/gtest.h>

#include "app/shell/UIFollowUs.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"

namespace {

TEST(FollowUsScene, TheColumnOpensInFrontOfThePadsAndALinkReachesTheOpener) {
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World w(o);
  std::vector<std::string> opened;
  w.runtime().app().setUrlOpener([&](const std::string& url) { opened.push_back(url); });
  ASSERT_TRUE(w.loadScene("ios"));
  w.seconds(0.3);
  auto* root = qv::ui::UiRoot::find(w.runtime());
  ASSERT_NE(w.find("FollowUsButton"), nullptr);

  w.tap("FollowUsButton");
  w.seconds(0.5);
  auto* follow = w.find("FollowUsButton")->getComponent<qv::UIFollowUs>();
  ASSERT_TRUE(follow->showing);
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    qv::Object* link = w.find("FollowUsLink" + std::to_string(n));
    qv::Vec2 centre = root->worldToVirtual(link->getComponent<qv::ui::Widget>()->worldRect().center());
    EXPECT_GT(centre.x, 0);
    EXPECT_LT(centre.x, 1080);
    EXPECT_GT(centre.y, 0);
    EXPECT_LT(centre.y, 1800) << "above the footer";
    EXPECT_EQ(root->hitTest(centre), link) << "in front of whatever lies below";
  }
  EXPECT_EQ(root->hitTest({300, 600}), w.find("FollowUsFade")) << "a pad under the open column is not reached";

  w.tap("FollowUsLink1");
  EXPECT_FALSE(follow->showing);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://quorvel.example/"}));
}

}  // namespace
