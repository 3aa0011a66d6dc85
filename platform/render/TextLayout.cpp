/*
 * Breaks UTF-8 text into lines, each stored with its measured width. breakLines splits at newlines
 * and passes every paragraph to wrapParagraph when a wrap width is set; wrapParagraph fills lines
 * word by word and calls breakWord for a word wider than a line. The unfinished line is handed
 * between these two through `line`, and finished ones are appended to one shared vector.
 */
#include "platform/render/TextLayout.h"

namespace qv::render {
namespace {

size_t codePointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // A stray continuation byte counts as one, so the caller always moves forward.
  return 1;
}

}  // namespace

std::vector<TextLine> TextLayout::breakLines(std::string_view text, bool multiline, float wrapWidth,
                                             const WidthFn& width) {
  std::vector<TextLine> lines;
  if (!multiline) {
    std::string flat(text);
    for (char& c : flat) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    lines.push_back({flat, width(flat)});
    return lines;
  }
  size_t start = 0;
  // The test includes text.size() so that empty text gives one empty line and "a\n" gives two, "a"
  // and an empty one.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    if (wrapWidth > 0) {
      wrapParagraph(paragraph, wrapWidth, width, lines);
    } else {
      lines.push_back({std::string(paragraph), width(paragraph)});
    }
    start = end + 1;
  }
  return lines;
}

void TextLayout::wrapParagraph(std::string_view paragraph, float wrapWidth, const WidthFn& width,
                               std::vector<TextLine>& out) {
  std::string line;
  size_t i = 0;
  bool any = false;
  while (i < paragraph.size()) {
    // One word with the blanks that lead up to it, so blanks inside a line keep their width
    // while a line that wraps does not start with a blank.
    size_t wordStart = i;
    while (wordStart < paragraph.size() && paragraph[wordStart] == ' ') ++wordStart;
    size_t wordEnd = paragraph.find(' ', wordStart);
    if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
    const std::string_view blanks = paragraph.substr(i, wordStart - i);
    const std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
    i = wordEnd;

    std::string candidate = line;
    candidate.append(blanks).append(word);
    // The first word is taken even if it is too wide, since a fresh line would not help it;
    // breakWord then cuts it up.
    if (line.empty() || width(candidate) <= wrapWidth) {
      if (line.empty() && width(word) > wrapWidth) {
        breakWord(word, wrapWidth, width, line, out);
      } else {
        line = std::move(candidate);
      }
    } else {
      out.push_back({line, width(line)});
      any = true;
      line.clear();
      if (width(word) > wrapWidth) {
        breakWord(word, wrapWidth, width, line, out);
      } else {
        line = std::string(word);
      }
    }
  }
  // An empty paragraph still yields one line. When trailing blanks overflow, the line before them
  // is already stored and `line` is empty, so `any` prevents an extra blank line.
  if (!line.empty() || !any) out.push_back({line, width(line)});
}

// Splits a word that cannot fit on one line between code points; the last piece stays in
// `line` so the next word can follow it.
void TextLayout::breakWord(std::string_view word, float wrapWidth, const WidthFn& width, std::string& line,
                           std::vector<TextLine>& out) {
  line.clear();
  size_t i = 0;
  while (i < word.size()) {
    const size_t n = codePointLength(static_cast<unsigned char>(word[i]));
    std::string candidate = line;
    candidate.append(word.substr(i, n));
    // A line takes at least one code point even if that alone exceeds the width, so the loop
    // cannot stall. If three letters fit, "abcdefgh" stores "abc" and "def" and leaves "gh" in
    // `line`.
    if (!line.empty() && width(candidate) > wrapWidth) {
      out.push_back({line, width(line)});
      line = std::string(word.substr(i, n));
    } else {
      line = std::move(candidate);
    }
    i += n;
  }
}

}  // namespace qv::render
