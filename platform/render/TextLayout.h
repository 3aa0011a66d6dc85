// Breaks a label's text into lines: at line breaks (when the label is multi-line) and, given a
// wrap width, between words, or inside a word that is wider than the whole line. The width
// of a piece of text comes from the caller, so the same rules serve measuring and drawing.
// Main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::render {

struct TextLine {
  std::string text;
  float width = 0;
};

class TextLayout {
 public:
  using WidthFn = std::function<float(std::string_view)>;

  // `wrapWidth` <= 0 means no wrapping. A single-line label turns line breaks into spaces.
  static std::vector<TextLine> breakLines(std::string_view text, bool multiline, float wrapWidth,
                                          const WidthFn& width);

 private:
  static void wrapParagraph(std::string_view paragraph, float wrapWidth, const WidthFn& width,
                            std::vector<TextLine>& out);
  static void breakWord(std::string_view word, float wrapWidth, const WidthFn& width, std::string& line,
                        std::vector<TextLine>& out);
};

}  // namespace qv::render
