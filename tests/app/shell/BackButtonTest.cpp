/*
 * Presses Escape in small test scenes and checks which entry of a shared stack of back actions
 * runs. The main scene puts a quit action at the bottom, and whatever opens later adds its own
 * entry above it; a press runs the top entry, which has to remove itself when it closes something.
 * The stack is static and survives scene changes, so a scene reached from the menu can add the way
 * home on top of the quit. BackWorld clears it before and after each test.
 */
#include "app/shell/BackButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "tests/harness/World.h"

namespace {

// Scene "menu" is the main scene (index 1); "other" (index 2) is reached from its button.
struct BackWorld {
  // The stack is reset before the world exists, so a test starts empty whatever ran before it in
  // the same process.
  BackWorld() {
    BackButton::resetStack();
    qv::test::WorldOptions options;
    options.registerScenes = [this](qv::Runtime& rt) {
      rt.registerScene("menu", 1, [this](qv::Runtime& r) {
        auto* back = r.createObject("Back")->addComponent<BackButton>();
        auto* go = r.createObject("GoOther")->addComponent<qv::ui::Button>();
        auto* blank = r.createObject("GoNowhere")->addComponent<qv::ui::Button>();
        auto* extra = r.createObject("GoExtra")->addComponent<qv::ui::Button>();
        // Buttons and scene names are matched by index: the first leads to "other", the second has
        // an empty name and the third has none.
        back->uIbuttonsStartScene = {go, blank, extra};
        back->sceneNames = {"other", ""};  // the third button has no name: not wired
        // Set again each time the menu is built, so use it only while that scene is loaded.
        menuBack = back;
      });
      rt.registerScene("other", 2, [](qv::Runtime& r) { r.createObject("Back")->addComponent<BackButton>(); });
    };
    world = std::make_unique<qv::test::World>(options);
  }
  ~BackWorld() { BackButton::resetStack(); }
  bool quit() { return world->runtime().app().quitRequested(); }
  std::unique_ptr<qv::test::World> world;
  BackButton* menuBack = nullptr;
};

TEST(BackButton, BackInTheMainSceneQuits) {
  BackWorld w;
  ASSERT_TRUE(w.world->loadScene("menu"));
  // The key state alone does nothing; the press is acted on in the frame that follows.
  w.world->key(qv::Key::Escape, true);
  w.world->frame();
  EXPECT_TRUE(w.world->logged("Back pressed, action index = 0"));
  EXPECT_TRUE(w.world->logged("Action Quit"));
  EXPECT_TRUE(w.quit());
}

TEST(BackButton, BackClosesWhatWasOpenedLast) {
  BackWorld w;
  ASSERT_TRUE(w.world->loadScene("menu"));
  bool closed = false;
  // The action removes itself, because running an entry does not pop it.
  BackButton::AddAction([&] {
    closed = true;
    BackButton::RemoveLastAction();
  });
  EXPECT_TRUE(w.world->logged("Added, total actions: 2"));
  w.world->key(qv::Key::Escape, true);
  w.world->frame();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(w.world->logged("Back pressed, action index = 1"));
  EXPECT_TRUE(w.world->logged("Removed, total actions: 1"));
  EXPECT_FALSE(w.quit());
}

TEST(BackButton, AClosePopsNeverTheQuitAndActionsOfGoneOwnersAreDropped) {
  BackWorld w;
  ASSERT_TRUE(w.world->loadScene("menu"));
  // The quit action is the only entry here and has to stay, otherwise back would have nothing left
  // to run.
  BackButton::RemoveLastAction();
  EXPECT_TRUE(w.world->logged("nothing to remove above the quit action"));
  ASSERT_EQ(BackButton::onBackPressed->size(), 1u);

  int below = 0;
  BackButton::AddAction([&] { ++below; });
  auto owner = std::make_shared<int>(0);
  std::weak_ptr<int> weak = owner;
  bool ranGone = false;
  // The second function tells whether the owner still lives. The weak pointer lets it ask without
  // keeping the owner alive.
  BackButton::AddAction([&] { ranGone = true; }, [weak] { return !weak.expired(); });
  owner.reset();  // the owner went away without popping its action
  w.world->key(qv::Key::Escape, true);
  w.world->frame();
  EXPECT_FALSE(ranGone);
  EXPECT_EQ(below, 1) << "the next action down runs instead";
  // Three entries before the press: quit, below and the orphan. The orphan is dropped and below
  // stays after running, which leaves two.
  EXPECT_EQ(BackButton::onBackPressed->size(), 2u);
  EXPECT_TRUE(w.world->logged("skipped an action whose owner is gone"));
  EXPECT_FALSE(w.quit());
}

// Two things open, the lower one closes first (a tap outside the browser while the settings
// area sits over it): its own entry goes and the upper one's stays on top.
TEST(BackButton, ACloseRemovesItsOwnEntryWhereverItSits) {
  BackWorld w;
  ASSERT_TRUE(w.world->loadScene("menu"));
  std::vector<std::string> ran;
  // AddAction returns an id that stays valid wherever the entry sits, unlike RemoveLastAction,
  // which would take the upper one here.
  const int lower = BackButton::AddAction([&] { ran.push_back("lower"); });
  const int upper = BackButton::AddAction([&] { ran.push_back("upper"); });
  ASSERT_NE(lower, upper);
  EXPECT_TRUE(BackButton::RemoveAction(lower));
  EXPECT_TRUE(w.world->logged("Removed, total actions: 2"));
  EXPECT_FALSE(BackButton::RemoveAction(lower)) << "a second close removes nothing more";
  EXPECT_FALSE(BackButton::HasAction(lower));
  EXPECT_TRUE(BackButton::HasAction(upper));
  w.world->key(qv::Key::Escape, true);
  w.world->frame();
  EXPECT_EQ(ran, std::vector<std::string>{"upper"});
  EXPECT_FALSE(w.quit());
  // The bottom entry is never taken away by an id.
  EXPECT_TRUE(BackButton::RemoveAction(upper));
  EXPECT_EQ(BackButton::onBackPressed->size(), 1u);
  // Id 0 is the quit action. It is refused even when it is the only entry left.
  EXPECT_FALSE(BackButton::RemoveAction(0));
}

TEST(BackButton, TheBottomActionAsksFirstWhenTheSceneHasAQuestion) {
  BackWorld w;
  ASSERT_TRUE(w.world->loadScene("menu"));
  int asked = 0;
  // With a question set, the press runs it in place of quitting, and the app goes on until Quit()
  // is called.
  w.menuBack->askBeforeQuit = [&] { ++asked; };
  w.world->key(qv::Key::Escape, true);
  w.world->frame();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(w.quit());
  EXPECT_FALSE(w.world->logged("Action Quit"));
  BackButton::Quit();  // the question's confirm
  EXPECT_TRUE(w.world->logged("Action Quit"));
  EXPECT_TRUE(w.quit());
}

TEST(BackButton, AHeldKeyRunsOneActionEveryHalfSecond) {
  BackWorld w;
  ASSERT_TRUE(w.world->loadScene("menu"));
  int runs = 0;
  BackButton::AddAction([&] { ++runs; });
  w.world->key(qv::Key::Escape, true);
  w.world->seconds(1.2);
  // The action runs on the press and again at 0.5 s and 1.0 s; the next would come at 1.5 s.
  EXPECT_EQ(runs, 3);
}

TEST(BackButton, SceneButtonsGoThereAndBackComesHome) {
  BackWorld w;
  ASSERT_TRUE(w.world->loadScene("menu"));
  // Neither button has a usable scene name, so the clicks must leave the menu active.
  w.world->click("GoNowhere");
  w.world->click("GoExtra");
  EXPECT_EQ(w.world->runtime().activeSceneName(), "menu");
  w.world->click("GoOther");
  w.world->frame();
  ASSERT_EQ(w.world->runtime().activeSceneName(), "other");
  // The menu's quit action is still at the bottom, with the return to the menu above it.
  ASSERT_EQ(BackButton::onBackPressed->size(), 2u);
  w.world->key(qv::Key::Escape, true);
  w.world->frame();
  // Released before the half-second repeat, which would otherwise run the quit action now on top.
  w.world->key(qv::Key::Escape, false);
  w.world->frame();
  EXPECT_EQ(w.world->runtime().activeSceneName(), "menu");
  EXPECT_EQ(BackButton::onBackPressed->size(), 1u);
  EXPECT_FALSE(w.quit());
}

TEST(BackButton, WithoutAMainSceneTheStackIsMissingAndBackQuits) {
  BackWorld w;
  // "other" is loaded first, so no main scene has created the stack. Adding and removing then only
  // log, and a press falls back to quitting.
  ASSERT_TRUE(w.world->loadScene("other"));
  BackButton::AddAction([] {});
  EXPECT_TRUE(w.world->logged("Exception has occurred when trying to add action to list"));
  BackButton::RemoveLastAction();
  EXPECT_TRUE(w.world->logged("Exception has occurred when trying to remove action from list"));
  w.world->key(qv::Key::Escape, true);
  w.world->frame();
  EXPECT_TRUE(w.world->logged("Exception has occurred when trying to execute back action to list"));
  EXPECT_TRUE(w.quit());
}

}  // namespace
