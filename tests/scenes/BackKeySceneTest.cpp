// The back key over the real main screen: every panel that covers the screen is closed by
// Escape before the main screen's own action, a panel closed under another takes only its own
// entry, and the main screen's action asks "Quit?" before the mix ends.
#include <gtest/gtest.h>

#include <functional>

#include "app/loops/AllAudioRecorder.h"
#include "app/ownsounds/Messenger.h"
#include "app/recording/RecPanel_Scr.h"
#include "app/shell/BackButton.h"
#include "app/shell/UIFollowUs.h"
#include "app/shell/tutorialDJ.h"
#include "platform/engine/Application.h"
#include "platform/engine/Key.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/TweenAlpha.h"
#include "scenes/ios/DemoList.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

namespace {

// Returns the first match in the runtime's object order, or null when no object carries the
// component, so callers must check before use.
template <class T>
T* anyComponent(qv::Runtime& rt) {
  for (qv::Object* o : rt.allObjectsInOrder())
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

// Gives each test a fresh world with the main scene loaded. The back stack is static and outlives
// a world, so it is emptied on both sides of a test; otherwise entries from one test would be
// counted, or called, in the next.
class BackKeyScene : public ::testing::Test {
 protected:
  void SetUp() override {
    BackButton::resetStack();
    qv::test::WorldOptions o;
    o.registerScenes = qv::scenes::registerAppScenes;
    world = std::make_unique<qv::test::World>(o);
    world->runtime().app().setMusicFolder(home.path());
    // The settings go in before loadScene, so that they are already there when the scene starts.
    world->settings().setInt("mainTutor", 1);
    // One recording, for the delete dialog.
    world->settings().setString("SavedSampleName_0", "take.wav");
    // Only the entry is stored; the fixture writes no audio file at this path.
    world->settings().setString("SavedSamplePath_0", (home.path() / "take.wav").string());
    ASSERT_TRUE(world->loadScene("ios"));
    world->seconds(0.3);
  }
  // Runs while the world still exists, since the fixture's members are destroyed only afterwards.
  void TearDown() override { BackButton::resetStack(); }

  // One press of Escape, and time for the latch and any closing slide.
  void escape() {
    world->key(qv::Key::Escape, true);
    world->frame();
    world->key(qv::Key::Escape, false);
    world->seconds(0.6);
  }
  // Unlike escape(), this leaves no time for a slide; a caller that needs the panel at rest has to
  // wait itself.
  void key(qv::Key k) {
    world->key(k, true);
    world->frame();
    world->key(k, false);
    world->frame();
  }
  // Open means that find returns the object, so this relies on find giving null for a closed
  // panel.
  bool shown(const char* name) const { return world->find(name) != nullptr; }
  bool quitAsked() const { return shown("QuitDialog"); }
  bool quit() const { return world->runtime().app().quitRequested(); }
  AllAudioRecorder* recordings() const { return AllAudioRecorder::instance; }

  // Declared before the world, so it is destroyed after it and the music folder outlasts the scene
  // that uses it.
  qv::test::TempDir home;
  std::unique_ptr<qv::test::World> world;
};

TEST_F(BackKeyScene, APanelClosedUnderAnotherTakesOnlyItsOwnEntry) {
  world->tap("I1");  // the file browser
  world->seconds(0.3);
  ASSERT_TRUE(shown("FileDialog"));
  key(qv::Key::RightAlt);  // the settings area, over the browser's entry
  ASSERT_TRUE(shown("SettingsPanel"));
  world->tap("FileDialog/Background");  // a tap outside the browser closes it
  world->seconds(0.5);
  ASSERT_FALSE(shown("FileDialog"));
  ASSERT_TRUE(shown("SettingsPanel"));
  // The browser's entry lay beneath the settings area's. It must have been taken out of the middle
  // of the stack when the browser closed, not left there to be skipped later.
  EXPECT_FALSE(world->logged("skipped an action whose owner is gone"));

  escape();
  EXPECT_FALSE(shown("SettingsPanel")) << "Escape closes what is still open";
  EXPECT_FALSE(quitAsked());
  escape();
  EXPECT_TRUE(quitAsked()) << "then the main screen asks";
  EXPECT_FALSE(quit());
  escape();
  EXPECT_FALSE(quitAsked()) << "Escape over the question cancels it";
  EXPECT_FALSE(quit());
  // The question must come back after being cancelled, this time to be dismissed by its button
  // instead of by the key.
  escape();
  ASSERT_TRUE(quitAsked());
  world->tap("QuitCancel");
  EXPECT_FALSE(quitAsked());
  EXPECT_FALSE(quit());
  escape();
  world->tap("QuitConfirm");
  EXPECT_TRUE(world->logged("Action Quit"));
  EXPECT_TRUE(quit());
}

// All cases share one world and one stack, so each has to end as it began, with just the main
// screen's entry.
TEST_F(BackKeyScene, EscapeClosesEachPanelBeforeTheMainScreensOwnAction) {
  qv::Runtime& rt = world->runtime();
  auto* list = anyComponent<RecPanel_Scr>(rt);
  auto* messages = anyComponent<Messenger>(rt);
  auto* tour = anyComponent<tutorialDJ>(rt);
  auto* follow = anyComponent<qv::UIFollowUs>(rt);
  auto* demos = anyComponent<qv::scenes::DemoList>(rt);
  // The lambdas below use these pointers unchecked, so a missing component has to stop the test
  // here.
  ASSERT_TRUE(list && messages && tour && follow && demos);
  const auto recOpen = [&] { return recordings()->panelOpen(); };
  // The dialog is judged by its tween: running forward and past its start. Once it turns back it
  // counts as closed, even if the fade has not ended.
  const auto deleteOpen = [&] { return list->deleteMessenger->direction() == qv::ui::Tween::Direction::Forward &&
                                       list->deleteMessenger->factor() > 0; };
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<bool()> isOpen;
    std::function<bool()> below;  // what must still show once the top one is closed
  };
  const Case cases[] = {
      {"recordings panel", [&] { world->tap("RecButton_Open"); }, recOpen, {}},
      {"settings area", [&] { key(qv::Key::RightAlt); }, [&] { return shown("SettingsPanel"); }, {}},
      {"file browser", [&] { world->tap("I1"); }, [&] { return shown("FileDialog"); }, {}},
      {"message box", [&] { messages->show("Unknown error"); }, [&] { return messages->shown(); }, {}},
      {"guided tour", [&] { tour->RestartTutor(); }, [&] { return tour->showing(); }, {}},
      {"follow-us column", [&] { world->tap("FollowUsButton"); }, [&] { return follow->showing; }, {}},
      {"delete dialog over the recordings panel",
       [&] {
         world->tap("RecButton_Open");
         // Lets the recordings panel slide in first, so that the dialog opens on top of it and its
         // entry is the upper one.
         world->seconds(0.5);
         list->DeleteDialog(0);
       },
       deleteOpen, recOpen},
      {"demo tracks over the recordings panel",
       [&] {
         world->tap("RecButton_Open");
         world->seconds(0.5);
         world->tap("RecDemos");
       },
       [&] { return demos->shown(); }, recOpen},
  };
  for (const Case& c : cases) {
    c.open();
    world->seconds(0.5);
    // Without this check a panel that never opened would pass the closed check after Escape.
    ASSERT_TRUE(c.isOpen()) << c.name;
    escape();
    EXPECT_FALSE(c.isOpen()) << c.name;
    EXPECT_FALSE(quitAsked()) << c.name << ": closed before the main screen's action";
    // An empty function tests false, so single panels skip this part. For the two stacked cases
    // the first Escape must leave the recordings panel open and the second must close it.
    if (c.below) {
      EXPECT_TRUE(c.below()) << c.name << ": only the top one closes";
      escape();
      EXPECT_FALSE(c.below()) << c.name;
      EXPECT_FALSE(quitAsked()) << c.name;
    }
    world->seconds(0.5);
    // The one entry is the main screen's own. A leftover would swallow the next case's Escape and
    // make that case fail in place of this one.
    EXPECT_EQ(BackButton::onBackPressed->size(), 1u) << c.name << ": nothing left above the main screen";
  }
  // Ten Escapes have been pressed by now, one for each of six single panels and two for each
  // stacked pair, and none may have reached the quit action.
  EXPECT_FALSE(quit());
}

}  // namespace
