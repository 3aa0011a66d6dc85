// The start-up components on small hand-built scenes in the headless world.
#include <gtest/gtest.h>

#include "platform/ui/Localization.h"

#include "app/startup/DontDestroyStart.h"
#include "app/startup/LoadingScript.h"
#include "app/startup/MyButton.h"
#include "app/startup/UndestroyableLight.h"
#include "app/startup/botMaster.h"
#include "app/startup/checker.h"
#include "app/startup/gogo.h"
#include "platform/ui/Sprite.h"
#include "scenes/start/StartScene.h"
#include "tests/harness/World.h"

namespace {

// Leaves audio out of these worlds. Tests that need more, such as scenes to load, start from this
// and add to it.
qv::test::WorldOptions quiet() {
  qv::test::WorldOptions o;
  o.audio = false;
  return o;
}

// The code is the first two letters in capitals. German, Chinese and Japanese are the exceptions,
// giving DE, CN and JP instead of GE, CH and JA. A name of one letter comes back as it is.
TEST(LoadingScript, LanguageCodeIsFirstTwoLettersWithThreeExceptions) {
  const std::pair<const char*, const char*> cases[] = {
      {"German", "DE"},  {"Chinese", "CN"}, {"Japanese", "JP"}, {"Russian", "RU"}, {"English", "EN"},
      {"Spanish", "SP"}, {"Unknown", "UN"}, {"E", "E"},         {"", ""}};
  for (const auto& [name, code] : cases) EXPECT_EQ(LoadingScript::languageCode(name), code) << name;
}

TEST(LoadingScript, LogsTheSystemLanguageAndClearsSavesWhenAsked) {
  qv::test::World w(quiet());
  // Settings and system language are put in before the build, because the component does its work
  // while the scene is built.
  w.settings().setInt("preset", 3);
  w.settings().setInt("FirstSettings", 1);
  w.runtime().app().setSystemLanguage("German");
  w.build([](qv::Runtime& rt) {
    rt.createObject("UI Root")->addComponent<LoadingScript>()->isClearSaves = true;
  });
  // No frame has run yet, so the clearing is finished when build() returns. The flag is set after
  // addComponent, so the component cannot act on it in its constructor.
  EXPECT_FALSE(w.settings().hasKey("preset"));
  EXPECT_FALSE(w.settings().hasKey("FirstSettings"));
  EXPECT_TRUE(w.logged("German <-- lang | isSet? --> False")) << "the kit has no table yet";

  // With the kit's table holding the mapped code, the language is selected and the log says so.
  qv::ui::Localization table;
  // The header row names the languages. "German" maps to DE, which matches the third column, so
  // HELLO reads "Hallo".
  table.loadCsv("KEY,EN,DE\nHELLO,Hello,Hallo\n");
  w.runtime().services().set<qv::ui::Localization>(&table);
  // A second component is needed because the first one looked for the table before it was offered.
  // This one leaves isClearSaves alone.
  w.build([](qv::Runtime& rt) { rt.createObject("Second Root")->addComponent<LoadingScript>(); });
  EXPECT_EQ(table.language(), "DE");
  EXPECT_EQ(table.get("HELLO"), "Hallo");
  EXPECT_TRUE(w.logged("German <-- lang | isSet? --> True"));
  // The runtime holds a plain pointer to the local table, which is destroyed before the world, so
  // it is taken out again first.
  w.runtime().services().set<qv::ui::Localization>(nullptr);
}

TEST(LoadingScript, StarterMarksTheFirstRunOnce) {
  qv::test::World w(quiet());
  LoadingScript* ls = nullptr;
  w.build([&](qv::Runtime& rt) { ls = rt.createObject("UI Root")->addComponent<LoadingScript>(); });
  EXPECT_TRUE(w.settings().hasKey("preset") == false);
  // Starter is called directly here. A second call must leave the mark at 1 rather than count up.
  ls->Starter();
  EXPECT_EQ(w.settings().getInt("FirstSettings"), 1);
  ls->Starter();
  EXPECT_EQ(w.settings().getInt("FirstSettings"), 1);
}

TEST(Startup, ToggleStartsOffEveryLaunchAndTwoClicksReturnToOff) {
  qv::test::World w(quiet());
  // Stores an on state as if left from an earlier launch, so the 0 read after the first frame
  // shows that the start resets it.
  w.settings().setInt("ali", 1);
  qv::ui::Sprite* sprite = nullptr;
  w.build([&](qv::Runtime& rt) {
    qv::Object* o = rt.createObject("Theme");
    sprite = o->addComponent<qv::ui::Sprite>();
    o->addComponent<gogo>();
  });
  w.frame();
  EXPECT_EQ(w.settings().getInt("ali"), 0);
  // The trailing space is part of the sprite's name.
  EXPECT_EQ(sprite->spriteName(), "scroll ");
  w.click("Theme");
  // The first click stores 1, changes the sprite and logs the new value. The second click stores 0
  // again.
  EXPECT_EQ(w.settings().getInt("ali"), 1);
  EXPECT_EQ(sprite->spriteName(), "theme off");
  EXPECT_TRUE(w.logged("debug: 1"));
  w.click("Theme");
  EXPECT_EQ(w.settings().getInt("ali"), 0);
}

TEST(Startup, CheckerMarksItsTargetAndReverseModeIsOffAtStart) {
  qv::test::World w(quiet());
  // Stored as on, so that the reset by botMaster at start can be seen.
  w.settings().setInt("rev", 1);
  w.build([](qv::Runtime& rt) {
    qv::Object* target = rt.createObject("micro");
    rt.createObject("Check")->addComponent<checker>()->g = target;
    rt.createObject("Bot")->addComponent<botMaster>();
  });
  w.frame();
  // The default of -1 tells a key stored as 0 from a key that is gone.
  EXPECT_EQ(w.settings().getInt("rev", -1), 0);
  // checker stores under the name of its target object, "micro", and only when it is clicked.
  EXPECT_FALSE(w.settings().hasKey("micro"));
  w.click("Check");
  EXPECT_EQ(w.settings().getInt("micro"), 1);
}

TEST(Startup, MyButtonRunsEveryCallback) {
  qv::test::World w(quiet());
  int runs = 0;
  w.build([&](qv::Runtime& rt) {
    auto* b = rt.createObject("Btn")->addComponent<MyButton>();
    // The null entry comes first, so it must be skipped without stopping the rest. The others add
    // 1 and 10, and 11 means that each ran once.
    b->onClickList = {nullptr, [&] { ++runs; }, [&] { runs += 10; }};
  });
  w.click("Btn");
  EXPECT_EQ(runs, 11);
}

// The two builds each create a "Light" that asks to be kept. The name is already taken for the
// second one, so a single light is left, and it carries the mark that keeps it across scene loads.
TEST(Startup, KeptObjectWithATakenNameIsDestroyedOnCreation) {
  qv::test::World w(quiet());
  w.build([](qv::Runtime& rt) { rt.createObject("Light")->addComponent<UndestroyableLight>(); });
  w.build([](qv::Runtime& rt) { rt.createObject("Light")->addComponent<UndestroyableLight>(); });
  w.frame();
  int lights = 0;
  for (qv::Object* o : w.runtime().allObjectsInOrder()) lights += o->name() == "Light";
  EXPECT_EQ(lights, 1);
  EXPECT_TRUE(w.runtime().roots().front()->keptAcrossLoads());
}

TEST(StartScene, LoadsIosHalfASecondAfterStartAndKeepsItsObjects) {
  qv::test::WorldOptions o = quiet();
  o.registerScenes = [](qv::Runtime& rt) {
    rt.registerScene("start", 0, qv::scenes::buildStart);
    rt.registerScene("ios", 1, [](qv::Runtime& r) { r.createObject("MainMarker"); });
  };
  qv::test::World w(o);
  ASSERT_TRUE(w.loadScene("start"));
  w.frame();  // start hooks run here
  // 0.4 s is still before the half-second mark, and the 0.2 s below pass it at 0.6 s. The wait is
  // thus pinned between the two.
  w.seconds(0.4);
  EXPECT_EQ(w.find("MainMarker"), nullptr);
  w.seconds(0.2);
  ASSERT_NE(w.find("MainMarker"), nullptr);
  EXPECT_EQ(w.runtime().activeSceneName(), "ios");
  EXPECT_NE(w.find("Starter"), nullptr);
  EXPECT_NE(w.find("Screens"), nullptr);
  EXPECT_NE(w.find("Directional Light"), nullptr);
}

}  // namespace
