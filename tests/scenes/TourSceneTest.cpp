// The guided tour over the real main screen: it shows on a person's first start and takes
// every tap while it shows, nine taps walk it and hide it for good, the hidden overlay leaves
// the screen below it alone, and the tour button restarts it with the effects view closed.
#include <gtest/gtest.h>

#include <functional>

#include "app/effects/FXButton.h"
#include "app/shell/Aspects.h"
#include "app/shell/ConvertingAspectPanel.h"
#include "app/shell/tutorialDJ.h"
#include "platform/engine/Application.h"
#include "platform/engine/Key.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"

namespace {

class TourScene : public ::testing::Test {
 protected:
  void SetUp() override { tutorialDJ::showOnFirstStart = true; }
  void TearDown() override { tutorialDJ::showOnFirstStart = false; }
  void start(bool seen) {
    qv::test::WorldOptions o;
    o.registerScenes = qv::scenes::registerAppScenes;
    world = std::make_unique<qv::test::World>(o);
    if (seen) world->settings().setInt("mainTutor", 1);
    ASSERT_TRUE(world->loadScene("ios"));
    world->seconds(0.3);
    tour = world->find("Tutorial")->getComponent<tutorialDJ>();
  }
  qv::Object* hitAtPad() const { return qv::ui::UiRoot::find(world->runtime())->hitTest({100, 440}); }
  std::unique_ptr<qv::test::World> world;
  tutorialDJ* tour = nullptr;
};

TEST_F(TourScene, ShowsOnTheFirstStartAndNineTapsHideItForGood) {
  start(false);
  ASSERT_TRUE(tour->showing());
  EXPECT_EQ(hitAtPad(), &tour->object()) << "the tour takes the taps while it shows";
  EXPECT_EQ(tour->currentStage, world->find("TourLoops"));
  for (int tap = 1; tap <= 9; ++tap) world->tap("Tutorial");
  EXPECT_FALSE(tour->showing());
  EXPECT_EQ(world->settings().getInt("mainTutor"), 1);
  EXPECT_EQ(world->find("TourDots/Dot1")->getComponent<qv::ui::Sprite>()->spriteName(), tutorialDJ::kCurrentDot);
  EXPECT_EQ(hitAtPad(), world->find("Beat1")) << "the hidden overlay takes no taps";
}

TEST_F(TourScene, AStartAfterTheTourWasSeenShowsNoOverlay) {
  start(true);
  EXPECT_FALSE(tour->showing());
  EXPECT_EQ(tour->phaseMainTutor, 7);
  EXPECT_EQ(hitAtPad(), world->find("Beat1"));
}

TEST_F(TourScene, TheTourButtonRestartsItWithTheEffectsViewClosed) {
  start(true);
  world->tap("FXbtnsprt");
  world->seconds(0.5);
  ASSERT_TRUE(FXButton::stateFX);
  world->tap("SettingsButton");
  world->press("TourButton");  // the press acts: the button's row is gone before the release
  EXPECT_FALSE(FXButton::stateFX);
  EXPECT_EQ(world->find("SettingsPanel"), nullptr) << "the settings area closes for the tour";
  EXPECT_TRUE(tour->showing());
  EXPECT_EQ(tour->phaseMainTutor, 0);
  world->tap("Tutorial");
  EXPECT_EQ(tour->currentStage, world->find("TourSkins"));
}

// The settings area opens on its button and its key, and closes on the button, the key, its
// close button and the back key; back with the area closed goes on to the next action.
TEST_F(TourScene, TheSettingsAreaOpensAndClosesEveryWay) {
  start(true);
  const auto open = [&] { return world->find("SettingsPanel") != nullptr; };
  const auto key = [&](qv::Key k) {
    world->key(k, true);
    world->frame();
    world->key(k, false);
    world->frame();
  };
  struct Way {
    const char* name;
    std::function<void()> openIt, closeIt;
  };
  const Way ways[] = {
      {"button", [&] { world->tap("SettingsButton"); }, [&] { world->tap("SettingsButton"); }},
      {"key", [&] { key(qv::Key::RightAlt); }, [&] { key(qv::Key::RightAlt); }},
      {"close button", [&] { world->tap("SettingsButton"); }, [&] { world->press("SettingsClose"); }},
      {"back key", [&] { key(qv::Key::RightAlt); }, [&] { key(qv::Key::Escape); }},
  };
  for (const Way& way : ways) {
    way.openIt();
    EXPECT_TRUE(open()) << way.name;
    EXPECT_NE(world->find("SettingsPanel/LinkRow"), nullptr) << way.name;
    way.closeIt();
    world->seconds(0.6);
    EXPECT_FALSE(open()) << way.name;
  }
  EXPECT_FALSE(world->runtime().app().quitRequested()) << "no stale back action reached the bottom";
}

// The screen's shape is read from the window's size as the main scene is made.
TEST(ScreenShapeScene, TheWindowIsClassifiedWhenTheSceneIsMade) {
  struct Case {
    int w, h;
    const char* logged;
  };
  const Case cases[] = {{1125, 2436, "screen shape: iphoneX"},
                        {1536, 2048, "screen shape: ipad"},
                        {540, 960, "screen shape: iphone"},
                        {0, 0, "no window size yet (minimised)"}};
  for (const Case& c : cases) {
    Aspects::reset();
    qv::test::WorldOptions o;
    o.registerScenes = qv::scenes::registerAppScenes;
    qv::test::World w(o);
    w.runtime().input().setScreenSize(c.w, c.h);
    ASSERT_TRUE(w.loadScene("ios"));
    w.frame();
    EXPECT_TRUE(w.logged(c.logged)) << c.w << "x" << c.h;
    EXPECT_NE(w.find("TopPanel")->getComponent<ConvertingAspectPanel>(), nullptr);
  }
  Aspects::reset();
}

}  // namespace
