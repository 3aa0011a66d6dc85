#include "platform/ui/LineBreaks.h"

#include <linebreak.h>

#include <mutex>

namespace qv::ui {
namespace {

// Small kana, the prolonged sound mark and the iteration marks: the Unicode rules leave it to
// the text whether a line may start with one (class CJ); Japanese typesetting's strict rule,
// which keeps them with the character before, is the one taken here.
bool keptWithPrevious(char32_t c) {
  switch (c) {
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
    case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096: case 0x30A1: case 0x30A3:
    case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7:
    case 0x30EE: case 0x30F5: case 0x30F6: case 0x30FC: case 0x309D: case 0x309E: case 0x30FD:
    case 0x30FE: case 0xFF70:
      return true;
    default:
      return c >= 0x31F0 && c <= 0x31FF;  // small katakana for Ainu
  }
}

// Katakana: a run of it is one word (a loan word), kept whole on a line like a word in spaces.
bool katakana(char32_t c) {
  return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

// The code point starting at byte `i` (and its length), or a replacement for a broken byte.
char32_t decode(std::string_view s, size_t i, size_t& length) {
  const auto b = static_cast<unsigned char>(s[i]);
  length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  if (i + length > s.size()) length = 1;
  if (length == 1) return b < 0x80 ? b : 0xFFFD;
  char32_t c = b & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return c;
}

}  // namespace

std::vector<std::string_view> LineBreaks::pieces(std::string_view paragraph) {
  std::vector<std::string_view> out;
  if (paragraph.empty()) return out;
  // The library builds its tables once; the first call from any thread does it.
  static std::once_flag ready;
  std::call_once(ready, [] { init_linebreak(); });
  std::vector<char> breaks(paragraph.size());
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(paragraph.data()), paragraph.size(), nullptr,
                      breaks.data());
  char32_t previous = 0;
  for (size_t i = 0, length = 1; i < paragraph.size(); i += length) {
    const char32_t c = decode(paragraph, i, length);
    if (i > 0 && (keptWithPrevious(c) || (katakana(c) && katakana(previous)))) breaks[i - 1] = LINEBREAK_NOBREAK;
    previous = c;
  }
  size_t start = 0;
  for (size_t i = 0; i + 1 < paragraph.size(); ++i) {
    // A break opportunity is reported on the last byte of the character it follows.
    if (breaks[i] == LINEBREAK_ALLOWBREAK || breaks[i] == LINEBREAK_MUSTBREAK) {
      out.push_back(paragraph.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  out.push_back(paragraph.substr(start));
  return out;
}

std::string_view LineBreaks::trimEnd(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

}  // namespace qv::ui
