// Every text the interface can draw, in every shipped language, has all its glyphs in the font
// the renderer chooses for it: no character shows as a box. The words come from the one word
// source (as written and in capitals, as labels show them), the interface kit's table and the
// key captions; each is drawn in the labels' own family (Arial, which labels set from code
// keep) and in the family the language switches labels to.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/localization/LanguageFonts.h"
#include "app/localization/TextCase.h"
#include "platform/render/FontCache.h"
#include "scenes/ios/KeyMap.h"
#include "tests/harness/TestPaths.h"

namespace {

struct ShownText {
  std::string where;     // "words.json midi.none JA", for the failure message
  std::string language;  // picks the language's label family
  std::string text;
};

std::vector<ShownText> wordSource() {
  std::ifstream in(qv::test::sourceDir() / "tools" / "l10n" / "words.json");
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << "words.json does not parse";
  std::vector<ShownText> out;
  if (doc.is_discarded()) return out;
  for (const auto& word : doc["words"]) {
    for (const auto& language : doc["languages"]) {
      const std::string code = language.get<std::string>();
      if (!word.contains(code)) continue;
      const std::string text = word[code].get<std::string>();
      const std::string where = "words.json " + word["key"].get<std::string>() + " " + code;
      out.push_back({where, code, text});
      out.push_back({where + " (capitals)", code, LocalizeSpace::TextCase::Upper(text)});
    }
  }
  return out;
}

// The interface kit's table: comma-separated, a header of language codes of its own.
std::vector<ShownText> kitTable() {
  static const std::map<std::string, std::string> kCodes = {{"CN", "ZH"}, {"JP", "JA"}, {"SP", "ES"}, {"PO", "PT"}};
  std::ifstream in(qv::test::assetsDir() / "KitLocalization.csv");
  EXPECT_TRUE(in.good()) << "no KitLocalization.csv among the assets";
  std::vector<ShownText> out;
  std::vector<std::string> header;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    if (header.empty()) {
      header = cells;
      continue;
    }
    for (size_t c = 1; c < cells.size() && c < header.size(); ++c) {
      const auto code = kCodes.find(header[c]);
      out.push_back({"KitLocalization " + cells[0] + " " + header[c], code == kCodes.end() ? header[c] : code->second,
                     cells[c]});
    }
  }
  return out;
}

std::vector<ShownText> keyCaptions() {
  using namespace qv::scenes;
  std::vector<ShownText> out;
  const auto add = [&](const KeyBinding& k) {
    if (k.caption) out.push_back({std::string("key caption ") + k.caption, "EN", k.caption});
  };
  for (const auto& row : kPadKeys) {
    for (const auto& k : row) add(k);
  }
  for (const auto& k : kShotKeys) add(k);
  for (const KeyBinding& k : {kPrevPresetKey, kNextPresetKey, kRandomKey, kResetKey, kStopKey, kHelpKey,
                              kTempoUpKey, kTempoDownKey, kTransposeUpKey, kTransposeDownKey, kQuantizeKey,
                              kSettingsKey}) {
    add(k);
  }
  return out;
}

std::string codePoints(const std::u32string& chars) {
  std::string out;
  for (char32_t c : chars) {
    char hex[16];
    std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(c));
    out += hex;
  }
  return out;
}

TEST(ShippedGlyphs, EveryShownTextHasEveryGlyphInTheFontItIsDrawnWith) {
  std::vector<ShownText> texts = wordSource();
  for (auto& t : kitTable()) texts.push_back(std::move(t));
  for (auto& t : keyCaptions()) texts.push_back(std::move(t));
  ASSERT_FALSE(texts.empty());

  qv::render::FontCache fonts;
  const auto& languageFamilies = LocalizeSpace::LanguageFonts::Shipped();
  for (const ShownText& t : texts) {
    std::vector<std::string> families{"Arial"};
    if (auto f = languageFamilies.find(t.language); f != languageFamilies.end()) families.push_back(f->second);
    for (const std::string& family : families) {
      for (qv::ui::FontStyle style : {qv::ui::FontStyle::Normal, qv::ui::FontStyle::Bold}) {
        TTF_Font* font = fonts.getFor(family, style, 24, t.text);
        ASSERT_NE(font, nullptr) << family;
        const std::u32string missing = qv::render::FontCache::missingGlyphs(font, t.text);
        EXPECT_TRUE(missing.empty()) << t.where << " \"" << t.text << "\" in " << family << " lacks"
                                     << codePoints(missing) << " (drawn with " << TTF_FontFaceFamilyName(font) << ")";
      }
    }
  }
}

}  // namespace
