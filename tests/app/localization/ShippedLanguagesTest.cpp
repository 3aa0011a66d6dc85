// The shipped languages, as generated from the one word source: every language loads cleanly
// in both formats, has every key of the default language, and both formats give the same words.
#include <gtest/gtest.h>

#include <set>

#include "tests/app/localization/LocalizationWorld.h"

using LocalizeSpace::Localizator;

namespace {

struct Loaded {
  std::vector<std::string> languages;
  std::map<std::string, std::vector<LocalizeSpace::KeyWord>> words;  // by language code
};

Loaded loadAll(int parserIndex) {
  qv::test::WorldOptions o;
  o.audio = false;
  qv::test::World w(o);
  Localizator* l = nullptr;
  w.build([&](qv::Runtime& rt) {
    l = rt.createObject("Localization")->addComponent<Localizator>();
    l->ParserIndex = parserIndex;
  });
  Loaded out;
  out.languages = l->Languages();
  for (const std::string& code : out.languages) {
    w.clearLog();
    l->SetLanguage(code);
    EXPECT_EQ(l->CurrentLanguage(), code);
    for (const std::string& line : w.logLines()) {
      EXPECT_TRUE(line.rfind("warning:", 0) != 0 && line.rfind("error:", 0) != 0)
          << "parser " << parserIndex << ", " << code << ": " << line;
    }
    out.words[code] = l->LocalizedWords;
  }
  return out;
}

TEST(ShippedLanguages, EveryLanguageLoadsCompletelyInBothFormatsAndTheyAgree) {
  Loaded files = loadAll(0);
  Loaded table = loadAll(1);
  const std::vector<std::string> expected = {"EN", "RU", "DE", "FR", "ES", "IT", "PT", "ZH", "JA"};
  EXPECT_EQ(files.languages, expected);
  EXPECT_EQ(table.languages, expected);

  std::vector<std::string> defaultKeys;
  for (const auto& kw : files.words["EN"]) defaultKeys.push_back(kw.Key);
  // The keys the main screen, the record display and the effects view ask for.
  for (const char* key :
       {"rec",      "Yes",        "preset",      "random",    "reset",     "stop",     "keys",
        "oneshots", "hint",       "group.beat",  "group.vox", "key.space", "key.bksp", "key.del",
        "key.tab",  "fx.lowpass", "fx.highpass", "fx.delay",  "fx.reverb", "tempo",    "transpose",
        "effects",  "pads",       "mixer",       "reverse"}) {
    EXPECT_NE(std::find(defaultKeys.begin(), defaultKeys.end(), key), defaultKeys.end()) << key;
  }
  for (const std::string& code : expected) {
    const auto& fromFiles = files.words[code];
    const auto& fromTable = table.words[code];
    ASSERT_EQ(fromFiles.size(), defaultKeys.size()) << code;
    ASSERT_EQ(fromTable.size(), defaultKeys.size()) << code;
    for (size_t i = 0; i < defaultKeys.size(); ++i) {
      EXPECT_EQ(fromFiles[i].Key, defaultKeys[i]) << code;
      EXPECT_EQ(fromTable[i].Key, defaultKeys[i]) << code;
      EXPECT_EQ(fromFiles[i].Word, fromTable[i].Word) << code << " " << defaultKeys[i];
      EXPECT_NE(fromFiles[i].Word, "ERROR!") << code << " " << defaultKeys[i];
      EXPECT_FALSE(fromFiles[i].Word.empty()) << code << " " << defaultKeys[i];
    }
  }
  // Translations, not copies: most words differ from English in every other language.
  for (const std::string& code : expected) {
    if (code == "EN") continue;
    size_t same = 0;
    for (size_t i = 0; i < defaultKeys.size(); ++i)
      same += files.words[code][i].Word == files.words["EN"][i].Word;
    EXPECT_LT(same * 2, defaultKeys.size()) << code;
  }
}

}  // namespace
