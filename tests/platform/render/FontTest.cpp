/*
 * Checks how a family name becomes a font file and how that font then measures, decodes and covers
 * text. FontResolver picks the file, FontCache hands out opened fonts, and TtfTextMeasurer
 * measures through the FontCache it is given, so its widths can be compared with the font chosen
 * for drawing. The results depend on the machine: Liberation Sans and a font with Japanese and
 * Chinese glyphs must be installed. A LogRecorder comes first where log lines are counted, because
 * it hears only what is logged after its construction.
 */
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>

#include "platform/render/FontCache.h"
#include "platform/render/FontResolver.h"
#include "platform/render/TtfTextMeasurer.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace qv::render {
namespace {

using testing::LogRecorder;

TEST(FontResolver, ArialResolvesToAMetricCompatibleFontFile) {
  LogRecorder log;
  FontResolver resolver;
  // This reference is read again after the bold lookup, so entries must stay where they are while
  // the resolver adds more.
  const ResolvedFont& arial = resolver.resolve("Arial");
  ASSERT_FALSE(arial.path.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(arial.path)) << arial.path;
  EXPECT_EQ(arial.family, "Liberation Sans");
  // Exact although the family name differs: a metric alias counts as the font that was asked for.
  EXPECT_TRUE(arial.exact);
  EXPECT_FALSE(arial.bold);
  EXPECT_EQ(log.count("Font:"), 0) << "a metric-compatible stand-in is not a fallback";

  const ResolvedFont& bold = resolver.resolve("Arial", ui::FontStyle::Bold);
  EXPECT_TRUE(bold.bold);
  EXPECT_NE(bold.path, arial.path);
  const ResolvedFont& italic = resolver.resolve("arial", ui::FontStyle::Italic);
  EXPECT_TRUE(italic.italic);
}

TEST(FontResolver, UnknownFamilyFallsBackWithOneLogLine) {
  LogRecorder log;
  FontResolver resolver;
  const ResolvedFont& first = resolver.resolve("Quorvel No Such Family");
  const ResolvedFont& again = resolver.resolve("Quorvel No Such Family");
  EXPECT_FALSE(first.exact);
  EXPECT_TRUE(std::filesystem::is_regular_file(first.path));
  // The same address means the second call returned the stored entry, which is why the fallback is
  // logged once.
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(log.count("falling back"), 1);
  EXPECT_EQ(log.count("Quorvel No Such Family"), 1);
}

TEST(FontResolver, FamilyMatchingKnowsMetricAliasesOnly) {
  EXPECT_TRUE(FontResolver::familyMatches("Arial", "Liberation Sans"));
  EXPECT_TRUE(FontResolver::familyMatches("Times New Roman", "liberation serif"));
  EXPECT_TRUE(FontResolver::familyMatches("Courier New", "Liberation Mono"));
  EXPECT_TRUE(FontResolver::familyMatches("DejaVu Sans", "DEJAVU SANS"));
  EXPECT_FALSE(FontResolver::familyMatches("Arial", "DejaVu Sans"));
  EXPECT_FALSE(FontResolver::familyMatches("Comic Sans MS", "Liberation Sans"));
}

TEST(TtfTextMeasurer, MeasuresWithTheRealFont) {
  FontCache fonts;
  TtfTextMeasurer measurer(fonts);
  const Vec2 narrow = measurer.measure("iiii", "Arial", 40, ui::FontStyle::Normal, 0);
  const Vec2 wide = measurer.measure("WWWW", "Arial", 40, ui::FontStyle::Normal, 0);
  EXPECT_GT(wide.x, narrow.x * 2) << "a real font, not a fixed-width estimate";
  // The line height is expected near 40 * 1.15 = 46, so 38 to 54 passes.
  EXPECT_NEAR(wide.y, 40 * 1.15f, 8);

  // Letter spacing adds between letters, and sizes scale with the font.
  const Vec2 spaced = measurer.measure("WWWW", "Arial", 40, ui::FontStyle::Normal, 5);
  // Four letters have three gaps, 3 * 5 = 15; spacing after the last letter would give 20 and
  // fail.
  EXPECT_NEAR(spaced.x - wide.x, 15, 3);
  const Vec2 doubled = measurer.measure("WWWW", "Arial", 80, ui::FontStyle::Normal, 0);
  EXPECT_NEAR(doubled.x / wide.x, 2.f, 0.1f);
  EXPECT_GT(measurer.measure("Bold", "Arial", 40, ui::FontStyle::Bold, 0).x,
            measurer.measure("Bold", "Arial", 40, ui::FontStyle::Normal, 0).x);
  // Without letters there is no gap, so the spacing of 3 must not show up or turn the width
  // negative.
  EXPECT_EQ(measurer.measure("", "Arial", 40, ui::FontStyle::Normal, 3).x, 0);
}

TEST(FontCache, DecodesUtf8AndSurvivesBadBytes) {
  // Characters of one, two, three and four bytes, then 0xFF, which UTF-8 never uses, and a lead
  // byte cut off by the end of the string.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5\xFF\xC3";
  std::vector<char32_t> cps;
  // The call moves i forward itself. It must do so on a bad byte too, or this loop would not end.
  for (size_t i = 0; i < text.size();) cps.push_back(FontCache::nextCodePoint(text, i));
  EXPECT_EQ(cps, (std::vector<char32_t>{U'a', U'\u00E9', U'\u20AC', U'\U0001F3B5', 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace qv::render

namespace qv::render {
namespace {

// Labels made for Arial show Japanese and Chinese (a MIDI status, a port list's "none"): the
// whole text is drawn with an installed font that has the glyphs, and Latin text keeps its own.
TEST(FontCache, TextWithGlyphsTheFamilyLacksIsDrawnWithAFontThatHasThem) {
  testing::LogRecorder log;
  FontCache fonts;
  TtfTextMeasurer measurer(fonts);
  TTF_Font* arial = fonts.get("Arial", ui::FontStyle::Normal, 24);
  ASSERT_NE(arial, nullptr);
  struct Case {
    const char* text;
    bool arialHasIt;
  };
  for (const Case& c : {Case{"None", true}, Case{"Нет", true}, Case{"なし", false}, Case{"MIDI はオフです", false},
                        Case{"没有 MIDI 系统", false}, Case{"\xE2\x86\x90 \xE2\x86\x92", true}}) {
    EXPECT_EQ(FontCache::missingGlyphs(arial, c.text).empty(), c.arialHasIt) << c.text;
    // The choice is made for the whole string: "MIDI はオフです" gets one font for both its Latin and
    // its Japanese part.
    TTF_Font* chosen = fonts.getFor("Arial", ui::FontStyle::Normal, 24, c.text);
    ASSERT_NE(chosen, nullptr) << c.text;
    EXPECT_TRUE(FontCache::missingGlyphs(chosen, c.text).empty()) << c.text;
    EXPECT_EQ(chosen == arial, c.arialHasIt) << c.text;
    // The text is measured with the font it is drawn with.
    EXPECT_FLOAT_EQ(measurer.measure(c.text, "Arial", 24, ui::FontStyle::Normal, 0).x,
                    FontCache::lineWidth(chosen, c.text, 0))
        << c.text;
  }
  EXPECT_EQ(log.count("Font:"), 0);
}

TEST(FontCache, ACharacterNoFontHasIsNamedOnceAndTheFamilysOwnFontStays) {
  testing::LogRecorder log;
  FontCache fonts;
  TTF_Font* arial = fonts.get("Arial", ui::FontStyle::Normal, 24);
  const std::string privateUse = "A\xF3\xBF\xBF\xBD";  // U+FFFFD, in no font
  EXPECT_EQ(fonts.getFor("Arial", ui::FontStyle::Normal, 24, privateUse), arial);
  // Another size asks for the font anew, yet the missing character must not be logged a second
  // time.
  fonts.getFor("Arial", ui::FontStyle::Normal, 30, privateUse);
  EXPECT_EQ(log.count("no installed font has a glyph for U+FFFFD"), 1);
  // White space and line breaks need no glyph.
  EXPECT_TRUE(FontCache::missingGlyphs(arial, "a b\nc\t\xC2\xA0" "d").empty());
}

}  // namespace
}  // namespace qv::render
