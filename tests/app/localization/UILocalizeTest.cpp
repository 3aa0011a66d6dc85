// The localized label: letter case, re-keying, fonts and sizes per language, and which
// language changes reach it.
#include <gtest/gtest.h>

#include "app/localization/TextCase.h"
#include "app/localization/UILocalize.h"
#include "platform/ui/Label.h"
#include "tests/app/localization/LocalizationWorld.h"

using LocalizeSpace::Localizator;
using LocalizeSpace::UILocalize;
using Cap = LocalizeSpace::UILocalize::Capitalization;
using qv::test::LocalizationWorld;

namespace {

// The order in Languages.txt gives the positions that the per-language lists below are indexed by:
// EN is 0, RU is 1, JA is 2. In each word file "rec" comes first, because an unknown key falls
// back on the first key; "title" mixes cases so that a change of case shows.
const std::map<std::string, std::string> kFiles = {
    {"Languages.txt", "EN\nRU\nJA\n"},
    {"Languages/EN.txt", "rec: Rec\ntitle: THE BIG mix\n"},
    {"Languages/RU.txt", "rec: Запись\ntitle: БОЛЬШОЙ микс\n"},
    {"Languages/JA.txt", "rec: 録音\ntitle: ミックス\n"},
};

// The world is declared before the service pointer because members are initialised in declaration
// order and service is set from w. The service starts in English, so labels made here show the EN
// words until a test switches.
struct LabelWorld {
  LocalizationWorld w{kFiles};
  Localizator* service = w.service(0, "English");

  // Adds the Label before the UILocalize that works on it. setUp runs inside the build, so flags
  // such as checkSize and LocalizeToString are in place before the frame at the end. The pointer
  // returned belongs to a scene object and must not be used once that object is destroyed.
  UILocalize* label(const std::string& name, const std::string& key, Cap cap = Cap::None,
                    const std::function<void(UILocalize&)>& setUp = {}) {
    UILocalize* u = nullptr;
    w.world().build([&](qv::Runtime& rt) {
      qv::Object* o = rt.createObject(name);
      auto* l = o->addComponent<qv::ui::Label>("scene text");
      l->setFontSize(30);
      u = o->addComponent<UILocalize>(key, cap);
      if (setUp) setUp(*u);
    });
    w.world().frame();  // the before-the-first-frame step
    return u;
  }
  // Reads what the label itself shows, which differs from LocalizedString when LocalizeToString is
  // set.
  static const std::string& text(UILocalize* u) { return u->TextCanvas->text(); }
};

TEST(UILocalize, CapitalizationChangesTheWordWithUnicodeCaseRules) {
  // Title and sentence case also lower the letters they do not raise: "THE BIG mix" gives "The Big
  // Mix" and "The big mix". Characters without case, the empty string and a value outside the
  // listed cases (9) come back unchanged.
  const std::tuple<std::string, Cap, std::string> cases[] = {
      {"THE BIG mix", Cap::ToUpperCase, "THE BIG MIX"},
      {"THE BIG mix", Cap::ToLowerCase, "the big mix"},
      {"THE BIG mix", Cap::ToTitleCase, "The Big Mix"},
      {"THE BIG mix", Cap::ToSentenceCase, "The big mix"},
      {"THE BIG mix", Cap::None, "THE BIG mix"},
      {"БОЛЬШОЙ микс", Cap::ToTitleCase, "Большой Микс"},
      {"à l'envers", Cap::ToUpperCase, "À L'ENVERS"},
      {"zurücksetzen", Cap::ToSentenceCase, "Zurücksetzen"},
      {"録音", Cap::ToUpperCase, "録音"},
      {"", Cap::ToSentenceCase, ""},
      {"x\xff y", Cap::ToUpperCase, "X\xff Y"},  // a stray byte passes through
      {"word", static_cast<Cap>(9), "word"},
  };
  for (const auto& [word, cap, expected] : cases) {
    EXPECT_EQ(UILocalize::Capitalized(word, cap), expected) << word << " " << static_cast<int>(cap);
  }
  // Lookups ignore case with the same rules.
  using LocalizeSpace::TextCase;
  EXPECT_TRUE(TextCase::EqualsIgnoreCase("REC", "rec"));
  EXPECT_TRUE(TextCase::EqualsIgnoreCase("ЗАПИСЬ", "запись"));
  EXPECT_FALSE(TextCase::EqualsIgnoreCase("rec", "recs"));
  // '[' is 0x5B and '{' is 0x7B, 0x20 apart just like 'A' and 'a', so a comparison that merely
  // ignored that bit would take them for equal.
  EXPECT_FALSE(TextCase::EqualsIgnoreCase("a[", "A{"));  // only letters fold
  // Neither byte can occur in UTF-8. Two different stray bytes must not both turn into one
  // replacement character and so match.
  EXPECT_FALSE(TextCase::EqualsIgnoreCase("\xff", "\xfe"));
}

TEST(UILocalize, ShowsTheWordAndFollowsLanguageChanges) {
  LabelWorld lw;
  UILocalize* rec = lw.label("Rec", "rec", Cap::ToUpperCase);
  EXPECT_EQ(LabelWorld::text(rec), "REC");
  lw.service->SetLanguage(std::string("RU"));
  EXPECT_EQ(LabelWorld::text(rec), "ЗАПИСЬ");
  // LocalizedString holds the word after the change of case, not as the file has it.
  EXPECT_EQ(rec->LocalizedString, "ЗАПИСЬ");
}

TEST(UILocalize, AMissingKeyIsReplacedByTheFirstKeyForGood) {
  LabelWorld lw;
  UILocalize* u = lw.label("Odd", "nosuchkey");
  // The fallback overwrites Key itself, so the later switch to JA looks up "rec" and finds its
  // word.
  EXPECT_EQ(u->Key, "rec");
  EXPECT_EQ(LabelWorld::text(u), "Rec");
  lw.service->SetLanguage(std::string("JA"));
  EXPECT_EQ(LabelWorld::text(u), "録音");
}

TEST(UILocalize, LocalizeToStringLeavesTheTextButAppliesFontAndSize) {
  LabelWorld lw;
  UILocalize* u = lw.label("Str", "title", Cap::None, [](UILocalize& x) {
    x.LocalizeToString = true;
    x.checkSize = {false, true, false};
  });
  // Position 1 is RU, whose checkSize flag was set during the build. 44 differs from the 30 the
  // label was built with, so the last check shows that the size is applied although the text is
  // left alone.
  u->LangSize()[1] = 44;
  lw.service->SetLanguage(std::string("RU"));
  EXPECT_EQ(LabelWorld::text(u), "scene text");
  EXPECT_EQ(u->LocalizedString, "БОЛЬШОЙ микс");
  EXPECT_EQ(u->TextCanvas->fontSize(), 44);
}

TEST(UILocalize, FontsAndSizesFollowTheLanguagePosition) {
  LabelWorld lw;
  UILocalize* u = lw.label("Fonts", "rec", Cap::None, [](UILocalize& x) {
    x.fontByLanguage = {{"JA", "WenQuanYi Zen Hei"}};
    x.checkSize = {false, false, true};
  });
  u->LangSize()[2] = 30 + 7;
  EXPECT_EQ(u->DefaultFont, "Arial");
  // fontByLanguage names JA by its code; it has become a flag at JA's position, 2.
  EXPECT_EQ(u->checkFont, (std::vector<bool>{false, false, true}));
  lw.service->SetLanguage(std::string("JA"));
  EXPECT_EQ(u->TextCanvas->font(), "WenQuanYi Zen Hei");
  EXPECT_EQ(u->TextCanvas->fontSize(), 37);
  // RU has neither flag set, so the label must go back to its own font and 30 instead of keeping
  // what JA left behind.
  lw.service->SetLanguage(std::string("RU"));
  EXPECT_EQ(u->TextCanvas->font(), "Arial");
  EXPECT_EQ(u->TextCanvas->fontSize(), 30);

  // A flag set on an empty font entry (or a size of 0) keeps the label's own font and size.
  u->checkFont = {true, true, true};
  u->LangFont() = {"", "", ""};
  u->checkSize = {true, true, true};
  u->LangSize() = {0, 0, 0};
  lw.service->SetLanguage(std::string("EN"));
  EXPECT_EQ(u->TextCanvas->font(), "Arial");
  EXPECT_EQ(u->TextCanvas->fontSize(), 30);
  // The getters give the font and size in effect, not the empty entry and the 0 stored for the
  // language.
  EXPECT_EQ(u->GetFont(), "Arial");
  EXPECT_EQ(u->GetFontSize(), 30);
}

TEST(UILocalize, ADisabledLabelKeepsItsWordUntilTheNextChange) {
  LabelWorld lw;
  UILocalize* u = lw.label("Rec", "rec");
  u->setEnabled(false);
  lw.service->SetLanguage(std::string("RU"));
  EXPECT_EQ(LabelWorld::text(u), "Rec");
  u->setEnabled(true);
  // Gives the enabling a frame to act, so that the next check would notice a refresh.
  lw.w.world().frame();
  EXPECT_EQ(LabelWorld::text(u), "Rec") << "enabling again only renews the subscription";
  lw.service->SetLanguage(std::string("JA"));
  EXPECT_EQ(LabelWorld::text(u), "録音");
}

TEST(UILocalize, TheClassWideSwitchStopsTheEventAndDestroyedLabelsUnsubscribe) {
  LabelWorld lw;
  // Taken once the service is up but before the label exists, so the label's own handler is the
  // whole difference.
  size_t before = Localizator::OnLanguageChanged.HandlerCount();
  UILocalize* u = lw.label("Rec", "rec");
  EXPECT_EQ(Localizator::OnLanguageChanged.HandlerCount(), before + 1);
  // The flag is shared by all labels in the process. It has to be true again before the test ends,
  // or labels in later tests would ignore language changes; the checks in between are EXPECTs,
  // which do not return early.
  UILocalize::isEnabled = false;
  lw.service->SetLanguage(std::string("RU"));
  EXPECT_EQ(LabelWorld::text(u), "Rec");
  EXPECT_EQ(u->GetFont(), "");
  EXPECT_EQ(u->GetFontSize(), -1);
  UILocalize::isEnabled = true;
  // The handler count is read only after a frame has followed the destroy call. From here on u
  // must not be used.
  lw.w.world().runtime().destroy(&u->object());
  lw.w.world().frame();
  EXPECT_EQ(Localizator::OnLanguageChanged.HandlerCount(), before);
  lw.service->SetLanguage(std::string("JA"));  // reaches no destroyed label
}

TEST(UILocalize, ALabelBeforeAnyKeyListLogsItAndInitializesTheServiceOnce) {
  LocalizationWorld w(kFiles);
  Localizator standalone;  // found as the instance, never created on a scene object
  // Every read of a file gives nothing, so no key list can come about.
  standalone.UseSources([](const std::string&) { return std::nullopt; }, nullptr);
  // The count belongs to the class and earlier tests add to it, so only the difference is checked.
  long raises = Localizator::OnLanguageChanged.RaiseCount();
  UILocalize* u = nullptr;
  w.world().build([&](qv::Runtime& rt) {
    qv::Object* o = rt.createObject("Lbl");
    o->addComponent<qv::ui::Label>();
    u = o->addComponent<UILocalize>("rec");
  });
  EXPECT_EQ(Localizator::Instance(), &standalone);
  EXPECT_TRUE(w.world().logged("debug: Keys == null"));
  EXPECT_EQ(Localizator::OnLanguageChanged.RaiseCount() - raises, 1);
  EXPECT_EQ(LabelWorld::text(u), "");
  // Without a key list there is no first key to fall back on, so the key stays as given.
  EXPECT_EQ(u->Key, "rec");
}

}  // namespace
