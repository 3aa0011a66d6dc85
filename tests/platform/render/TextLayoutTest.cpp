/*
 * Checks how TextLayout::breakLines splits text, with a measuring function of fixed byte widths so
 * that no result depends on a font. The cases go through newlines, word wrapping, the cutting of
 * long words, UTF-8 characters and the width stored with a line.
 */
#include <gtest/gtest.h>

#include "platform/render/TextLayout.h"

namespace qv::render {
namespace {

// Every byte is 10 pixels wide, so expected breaks can be worked out by hand.
float tenPerByte(std::string_view s) { return 10.f * static_cast<float>(s.size()); }

std::vector<std::string> texts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.text);
  return out;
}

TEST(TextLayout, BreaksAtNewlinesWordsAndInsideLongWords) {
  struct Case {
    const char* text;
    bool multiline;
    float wrap;
    std::vector<std::string> lines;
  };
  // A wrap of 0 sets no width limit. At 110, "hello world" measures exactly 11 * 10 = 110 and
  // stays together, so a line may be as wide as the limit. At 40, "abcdefghij" is cut every four
  // bytes, and "ij" stands alone because "ij xy" would need 50.
  const Case cases[] = {
      {"one line", true, 0, {"one line"}},
      {"a\nb\n", true, 0, {"a", "b", ""}},
      {"a\r\nb", true, 0, {"a", "b"}},
      {"a\nb", false, 0, {"a b"}},
      {"hello world again", true, 110, {"hello world", "again"}},
      {"hello world again", true, 50, {"hello", "world", "again"}},
      {"abcdefghij xy", true, 40, {"abcd", "efgh", "ij", "xy"}},
      {"ab  cd", true, 100, {"ab  cd"}},
      {"", true, 100, {""}},
      {"wrap off when single line", false, 20, {"wrap off when single line"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(texts(TextLayout::breakLines(c.text, c.multiline, c.wrap, tenPerByte)), c.lines);
  }
}

TEST(TextLayout, KeepsMultiByteCharactersWhole) {
  // "ééé" is three two-byte characters; a line of 25 px fits one of them (20 px).
  const auto lines = TextLayout::breakLines("\xC3\xA9\xC3\xA9\xC3\xA9", true, 25, tenPerByte);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& l : lines) EXPECT_EQ(l.text, "\xC3\xA9");
}

TEST(TextLayout, ReportsLineWidths) {
  const auto lines = TextLayout::breakLines("ab\nabcd", true, 0, tenPerByte);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].width, 20);
  EXPECT_FLOAT_EQ(lines[1].width, 40);
}

}  // namespace
}  // namespace qv::render
