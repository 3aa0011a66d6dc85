// Where a line of text may break, by the Unicode line breaking rules (libunibreak): after a
// space between words, and between the characters of Chinese and Japanese text except before
// closing punctuation and the like; small kana and the prolonged sound mark stay with the
// character before them (Japanese's strict rule), and a run of katakana (a loan word) is kept whole
// like a word. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::ui {

class LineBreaks {
 public:
  // The pieces of `paragraph` (no line breaks inside) between which a line may break, in order;
  // joined they give the paragraph back. A piece keeps the spaces that follow it.
  static std::vector<std::string_view> pieces(std::string_view paragraph);
  // `line` without the spaces at its end (they take no room at a line's end).
  static std::string_view trimEnd(std::string_view line);
};

}  // namespace qv::ui
