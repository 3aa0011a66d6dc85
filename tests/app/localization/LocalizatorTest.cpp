// The localization service: which language it takes, how it looks words up, what it logs, and
// that its class-wide state ends with the world that owned it.
#include <gtest/gtest.h>

#include "app/localization/LanguageCodes.h"
#include "app/localization/Localizator.h"
#include "tests/app/localization/LocalizationWorld.h"

using LocalizeSpace::Localizator;
using qv::test::LocalizationWorld;

namespace {

// Drives the service with one word file per language (parser index 0) and checks the language it
// settles on, its lookups, its log and its change event. A wanted code is matched against the
// lines of Languages.txt and gives way to the default language when it is not there; loading then
// fills the word list that lookups read, and the event tells subscribers the resulting code. The
// instance, the event's handlers and the list of surviving services are static, so they are shared
// by all services and have to be reset when a world ends.
const std::map<std::string, std::string> kThreeLanguages = {
    {"Languages.txt", "EN\nRU\nDE\n"},
    {"Languages/EN.txt", "rec: Rec\nhello: Hello\n"},
    {"Languages/RU.txt", "rec: Запись\nhello: Привет\n"},
    {"Languages/DE.txt", "rec: Aufnahme\nhello: Hallo\n"},
};

TEST(Localizator, SystemLanguagesMapToTheCodesTheFilesProvide) {
  struct Case {
    const char* system;
    const char* languagesFile;
    const char* defaultLanguage;
    const char* expected;
  };
  // Each system name becomes a two-letter code, which must equal a line of the list exactly. The
  // default is taken without that check: in the CR LF case the list holds "EN\r" and "RU\r", yet
  // the result is "EN".
  const Case cases[] = {
      {"Catalan", "EN\nRU\nDE\n", "EN", "EN"},  // "XX", not offered: the default
      {"Catalan", "EN\nXX\n", "EN", "XX"},      // every other language shares XX
      {"Unknown", "EN\nXX\n", "EN", "XX"},      // so does an undetermined one
      {"Chinese (traditional)", "EN\nZH\n", "EN", "ZH"},
      {"Chinese", "EN\nZH\n", "EN", "ZH"},
      {"Japanese", "EN\nJA\n", "EN", "JA"},
      {"Norwegian", "EN\nNB\n", "EN", "NB"},
      {"English", "en\nRU\n", "RU", "RU"},      // codes are compared case-sensitively
      {"Russian", "EN\r\nRU\r\n", "EN", "EN"},  // CR LF: "RU\r" never equals "RU"
      {"German", "EN\n\n\nDE", "EN", "DE"},     // empty lines dropped, no final LF
  };
  for (const Case& c : cases) {
    // Only EN.txt exists, so cases that settle on another code have no word file. That does not
    // matter here, as only the chosen code is compared.
    LocalizationWorld w({{"Languages.txt", c.languagesFile}, {"Languages/EN.txt", "a: b\n"}});
    Localizator* l = w.service(0, c.system, [&](Localizator& s) { s.defaultLanguage = c.defaultLanguage; });
    EXPECT_EQ(l->CurrentLanguage(), c.expected) << c.system << " with " << c.languagesFile;
  }
  EXPECT_EQ(LocalizeSpace::LanguageCodes::ForSystemLanguage("Ukrainian"), "XX");
  EXPECT_EQ(LocalizeSpace::LanguageCodes::ForSystemLanguage("Spanish"), "ES");
}

TEST(Localizator, CrLfLanguageListKeepsTheCrInItsCodes) {
  LocalizationWorld w({{"Languages.txt", "EN\r\nRU\r\n"}, {"Languages/EN.txt", "a: b\n"}});
  Localizator* l = w.service(0, "Russian");
  ASSERT_EQ(l->Languages().size(), 2u);
  EXPECT_EQ(l->Languages()[1], "RU\r");
  // The plain "RU" does not match the stored "RU\r", so the request ends at the default language.
  l->SetLanguage(std::string("RU"));
  EXPECT_EQ(l->CurrentLanguage(), "EN");
}

TEST(Localizator, LooksWordsUpIgnoringCaseAndWarnsOncePerMissingKey) {
  LocalizationWorld w(kThreeLanguages);
  Localizator* l = w.service(0, "Russian");
  EXPECT_EQ(l->CurrentLanguage(), "RU");
  EXPECT_EQ(l->GetWord("REC"), "Запись");
  EXPECT_EQ(l->GetWord("rec"), "Запись");
  EXPECT_TRUE(l->HasKey("HeLLo"));
  EXPECT_FALSE(l->HasKey("bye"));
  // Empties the log so that the counts below cover only the two failed lookups.
  w.world().clearLog();
  EXPECT_EQ(l->GetWord("bye"), "");
  EXPECT_EQ(w.count("warning: Wrong Key!"), 1);
  EXPECT_EQ(l->GetWord("bye"), "");
  // A missing key is not remembered: every failed GetWord logs again, so the second lookup of the
  // same key brings the count from 1 to 2.
  EXPECT_EQ(w.count("warning: Wrong Key!"), 2);
  EXPECT_EQ(Localizator::Instance(), l);
}

TEST(Localizator, SetLanguageReloadsAndRaisesTheEventEachTime) {
  LocalizationWorld w(kThreeLanguages);
  Localizator* l = w.service(0, "English");
  std::vector<std::string> seen;
  // Subscribed after the service has initialized, so `seen` holds only the changes made below.
  int id = Localizator::OnLanguageChanged.Subscribe(
      [&](LocalizeSpace::ILocalizator* sender, const LocalizeSpace::LanguageChangedArgs& a) {
        EXPECT_EQ(sender, l);
        seen.push_back(a.Language());
      });
  l->SetLanguage(std::string("DE"));
  EXPECT_EQ(l->GetWord("hello"), "Hallo");
  // This overload takes the system's name for a language and maps it to a code, here RU; the
  // std::string overload expects the code itself.
  l->SetLanguage(LocalizeSpace::SystemLanguage("Russian"));
  EXPECT_EQ(l->GetWord("hello"), "Привет");
  l->SetLanguage(std::string("FR"));  // not offered: the default
  EXPECT_EQ(l->GetWord("hello"), "Hello");
  // The event carries the language that was settled on, not the one asked for: the request for FR
  // is reported as EN.
  EXPECT_EQ(seen, (std::vector<std::string>{"DE", "RU", "EN"}));
  Localizator::OnLanguageChanged.Unsubscribe(id);
}

TEST(Localizator, SetDebugLanguageStoresItAndRaisesTheEventTwice) {
  LocalizationWorld w(kThreeLanguages);
  Localizator* l = w.service(0, "English");
  EXPECT_EQ(Localizator::DebugLanguage(), "EN") << "unset: the stored default";
  std::vector<std::string> seen;
  Localizator::OnLanguageChanged.Subscribe(
      [&](LocalizeSpace::ILocalizator*, const LocalizeSpace::LanguageChangedArgs& a) {
        seen.push_back(a.Language());
      });
  Localizator::SetDebugLanguage("DE");
  EXPECT_EQ(w.world().settings().getString("debugLanguageS"), "DE");
  EXPECT_EQ(l->CurrentLanguage(), "DE");
  // One call raises the event twice, both times with the new code, so a handler must cope with
  // being told the same language again.
  EXPECT_EQ(seen, (std::vector<std::string>{"DE", "DE"}));
  Localizator::SetDebugLanguage("PL");  // stored, but not a language of the files
  // The stored debug language and the current one can differ: PL stays in the settings while the
  // service runs on the default EN.
  EXPECT_EQ(l->CurrentLanguage(), "EN");
  EXPECT_EQ(Localizator::DebugLanguage(), "PL");
}

TEST(Localizator, SteamModeLeavesTheLanguageEmptyAndLoadsTheDefaultFile) {
  LocalizationWorld w(kThreeLanguages);
  // The flag is set inside the build, before the service initializes. The Russian system language
  // is then ignored and the current code stays empty.
  Localizator* l = w.service(0, "Russian", [](Localizator& s) { s.IsSteam = true; });
  EXPECT_TRUE(w.world().logged("warning: current language is empty!"));
  EXPECT_FALSE(w.world().logged("No localization file")) << "an empty code loads the default file";
  EXPECT_EQ(l->GetWord("hello"), "Hello");
}

// Missing files are reported once, when the service initializes: a lookup afterwards does not
// load (and report) them again, as it did for every label on every frame.
TEST(Localizator, MissingFilesAreLoadedOnceAndNotAgainByEveryLookup) {
  LocalizationWorld w({});
  Localizator* l = w.service(0, "English");
  EXPECT_TRUE(w.world().logged("error: Can't find file Resources/Languages.txt"));
  EXPECT_TRUE(w.world().logged("error: No localization file EN.txt"));
  EXPECT_TRUE(w.world().logged("warning: 0"));
  EXPECT_FALSE(l->HasKey("rec"));
  EXPECT_TRUE(w.world().logged("warning: No Keys yet!"));
  // A handler that looks a word up, as every label does, while the list stays empty.
  int lookups = 0;
  Localizator::OnLanguageChanged.Subscribe(
      [&](LocalizeSpace::ILocalizator* s, const LocalizeSpace::LanguageChangedArgs&) {
        ++lookups;
        if (s) s->GetWord("rec");
      });
  long raisesBefore = Localizator::OnLanguageChanged.RaiseCount();
  const long reported = w.count("No localization file EN.txt");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(l->GetWord("rec"), "");
  EXPECT_EQ(Localizator::OnLanguageChanged.RaiseCount() - raisesBefore, 0) << "no initialization per lookup";
  EXPECT_EQ(lookups, 0);
  EXPECT_EQ(w.count("No localization file EN.txt"), reported);
  EXPECT_TRUE(l->IsInited());
}

TEST(Localizator, AServiceOfTheSameNameDestroysItselfAndStateEndsWithTheWorld) {
  {
    LocalizationWorld w(kThreeLanguages);
    Localizator* first = w.service(0, "German");
    // Both services sit on objects named "Localization"; the one registered first stays and the
    // later one removes itself.
    Localizator* second = w.service(0, "Russian");
    w.world().frame();  // the duplicate's object goes at the end of the frame
    EXPECT_EQ(Localizator::Instance(), first);
    EXPECT_EQ(Localizator::Undestoyable.size(), 1u);
    EXPECT_EQ(w.world().runtime().find("Localization")->getComponent<Localizator>(), first);
    // By now the duplicate has been destroyed with its object, so `second` may be compared but not
    // dereferenced.
    EXPECT_FALSE(second == first);
    Localizator::OnLanguageChanged.Subscribe(
        [](LocalizeSpace::ILocalizator*, const LocalizeSpace::LanguageChangedArgs&) {});
    // Neither this value nor the handler above is undone by hand. The end of the block has to drop
    // both, which the handler count of 1 and the "EN" read in the next world confirm.
    Localizator::DebugLanguage("DE");
  }
  EXPECT_EQ(Localizator::Instance(), nullptr);
  EXPECT_TRUE(Localizator::Undestoyable.empty());
  EXPECT_EQ(Localizator::OnLanguageChanged.HandlerCount(), 1u) << "only the handler that does nothing";

  // The next world starts clean: its service registers and initializes again.
  LocalizationWorld w(kThreeLanguages);
  Localizator* l = w.service(0, "Russian");
  EXPECT_EQ(Localizator::Instance(), l);
  EXPECT_EQ(Localizator::DebugLanguage(), "EN");
  EXPECT_EQ(l->GetWord("hello"), "Привет");
}

}  // namespace
