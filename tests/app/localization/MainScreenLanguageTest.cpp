// The live main screen in other languages: its captions come from the localization service and
// follow a language change at once.
#include <gtest/gtest.h>

#include "app/localization/Localizator.h"
#include "app/localization/UILocalize.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"

using LocalizeSpace::Localizator;
using LocalizeSpace::UILocalize;

namespace {

// Loads the real "ios" scene and reads the captions its labels show, by object path, before and
// after language changes. The system language is set before the scene loads, because the service
// in the scene picks its language from it, and one frame runs before the first captions are read.
// Later changes go through the static Localizator::Instance(), which reaches the labels by its
// change event.
qv::test::WorldOptions mainScene() {
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  return o;
}

// Splits at the first slash: "RandomButton/caption" finds the object RandomButton, then its child
// "caption"; without a slash the whole path is the object's name. A missing object or label gives
// a text naming the path, so the comparison fails readably instead of dereferencing null.
std::string textOf(qv::test::World& w, const std::string& path) {
  qv::Object* o = w.find(path.substr(0, path.find('/')));
  if (o && path.find('/') != std::string::npos) o = o->findChild(path.substr(path.find('/') + 1));
  auto* l = o ? o->getComponent<qv::ui::Label>() : nullptr;
  return l ? l->text() : "<no label " + path + ">";
}

TEST(MainScreenLanguage, CaptionsFollowTheSystemLanguageAndEveryLaterChange) {
  qv::test::World w(mainScene());
  w.runtime().app().setSystemLanguage("Russian");
  ASSERT_TRUE(w.loadScene("ios"));
  w.frame();
  EXPECT_EQ(textOf(w, "PresetCaption"), "ПРЕСЕТ");
  EXPECT_EQ(textOf(w, "RandomButton/caption"), "СЛУЧАЙНО");
  EXPECT_EQ(textOf(w, "RandomButton/key"), "ПРОБЕЛ");
  EXPECT_EQ(textOf(w, "LoopReset/caption"), "СТОП");
  EXPECT_EQ(textOf(w, "KeyHelp"), "КЛАВИШИ");
  EXPECT_EQ(textOf(w, "Beat1/name"), "БИТ") << "a pad's caption taken from its clip is the group's word";
  EXPECT_EQ(textOf(w, "ShotsTab/caption"), "ВАНШОТЫ");

  // No frame runs between this call and the checks: the labels are rewritten before SetLanguage
  // returns.
  Localizator::Instance()->SetLanguage(std::string("DE"));
  EXPECT_EQ(textOf(w, "ResetButton/caption"), "ZURÜCKSETZEN");
  EXPECT_EQ(textOf(w, "ResetButton/key"), "RÜCK");
  EXPECT_EQ(textOf(w, "KeyHelp"), "TASTEN");
  EXPECT_EQ(textOf(w, "Perc3/name"), "PERKUSSION");
  // rfind with position 0 tests for a prefix, so the rest of the hint may change freely.
  EXPECT_EQ(textOf(w, "Hint").rfind("Tippe auf ein Pad", 0), 0u) << textOf(w, "Hint");

  // A label that is off during a change keeps its word until the next one.
  auto* title = w.find("ShotsTab")->findChild("caption")->getComponent<UILocalize>();
  title->setEnabled(false);
  Localizator::Instance()->SetLanguage(std::string("JA"));
  EXPECT_EQ(textOf(w, "KeyHelp"), "キー");
  // This is still the German word, kept while the rest of the screen is Japanese.
  EXPECT_EQ(textOf(w, "ShotsTab/caption"), "ONE-SHOTS");
  title->setEnabled(true);
  w.frame();
  EXPECT_EQ(textOf(w, "ShotsTab/caption"), "ONE-SHOTS");
  Localizator::Instance()->SetLanguage(std::string("FR"));
  EXPECT_EQ(textOf(w, "ShotsTab/caption"), "SONS UNIQUES");
}

TEST(MainScreenLanguage, EveryLocalizedLabelHasAWordInEveryShippedLanguage) {
  qv::test::World w(mainScene());
  w.runtime().app().setSystemLanguage("English");
  ASSERT_TRUE(w.loadScene("ios"));
  w.frame();
  std::vector<UILocalize*> labels = w.runtime().findComponents<UILocalize>();
  // Keeps the loops below from passing on an empty list of labels.
  EXPECT_GE(labels.size(), 10u);
  for (const std::string& code : Localizator::Instance()->Languages()) {
    // Cleared for each language, so that a "Wrong Key!" found below belongs to this code.
    w.clearLog();
    Localizator::Instance()->SetLanguage(code);
    for (UILocalize* l : labels) {
      const std::string& text = l->TextCanvas->text();
      EXPECT_FALSE(text.empty()) << code << " " << l->object().name() << " (" << l->Key << ")";
      EXPECT_NE(text, "ERROR!") << code << " " << l->Key;
    }
    // A label whose key is missing can switch to the list's first key and still show a word, so
    // the text checks alone are not enough.
    EXPECT_FALSE(w.logged("Wrong Key!")) << code;
  }
}

}  // namespace
