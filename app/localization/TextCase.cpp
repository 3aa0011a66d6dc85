/*
 * Each public case change runs the same path: the text is decoded from UTF-8 into code points,
 * each one is mapped according to the mode, and the result is encoded again. Malformed bytes
 * travel through that path as single raw bytes beside the real characters. The comparison folds
 * ASCII pairs in place and uses the decoder only when either side holds other bytes. The one
 * shared state is the locale object, made on first use and kept for the life of the process.
 */
#include "app/localization/TextCase.h"

#include <locale.h>
#include <wctype.h>

#include <vector>

namespace LocalizeSpace {
namespace {

// The invariant locale for case mappings; "C.UTF-8" is built into glibc, so it is always there.
// Without it the mappings fall back to the C locale's (ASCII only) rather than failing.
locale_t invariantLocale() {
  // A function-local static is initialized once even when several threads arrive together, which
  // lets the case functions be called from any thread without a lock of their own.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return loc;
}

struct CodePoint {
  char32_t value;
  bool valid;       // false: one byte of malformed UTF-8, kept as it is
  std::string raw;  // the bytes it was read from
};

// Splits the text into code points and keeps going past bad input: a stray continuation byte, a
// cut-off sequence or a wrong follow-up byte yields one invalid entry.
std::vector<CodePoint> decode(std::string_view s) {
  std::vector<CodePoint> out;
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // length of 0 marks a byte that cannot start a character.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
    // Keeps the payload bits of the first byte; the loop adds six more from each following byte.
    // For C3 A9 it starts at 3, then (3 << 6) | 0x29 gives 0xE9, the letter é.
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; ok && k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      // Only one byte is given up, so decoding resumes at the very next one and a good character
      // behind a broken sequence is still found.
      out.push_back({b, false, std::string(1, s[i])});
      ++i;
      continue;
    }
    out.push_back({cp, true, std::string(s.substr(i, static_cast<size_t>(len)))});
    i += static_cast<size_t>(len);
  }
  return out;
}

// The reverse of decode for one code point, with the length chosen by its size: 0xE9 is below
// 0x800 and becomes the two bytes C3 A9.
void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t upper(char32_t c) {
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), invariantLocale()));
}
char32_t lower(char32_t c) {
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), invariantLocale()));
}
bool isLetter(char32_t c) { return iswalpha_l(static_cast<wint_t>(c), invariantLocale()) != 0; }

enum class Mode { Upper, Lower, Title, Sentence };

// Maps one character to one character, so a mapping never adds or drops letters, though the byte
// length may change; the reserve is only a first estimate.
std::string convert(std::string_view text, Mode mode) {
  std::string out;
  out.reserve(text.size());
  bool atWordStart = true;
  bool first = true;
  for (const CodePoint& cp : decode(text)) {
    if (!cp.valid) {
      out += cp.raw;
      // A malformed first byte uses up the sentence start, so in Sentence mode the letter after it
      // is lowered.
      first = false;
      continue;
    }
    char32_t c = cp.value;
    switch (mode) {
      case Mode::Upper:
        c = upper(c);
        break;
      case Mode::Lower:
        c = lower(c);
        break;
      case Mode::Title:
        c = atWordStart && isLetter(c) ? upper(c) : lower(c);
        // Digits and apostrophes do not end a word: "don't 3D" becomes "Don't 3d", with neither
        // the t nor the d raised. A space, a hyphen or other punctuation does start a new word.
        atWordStart = !isLetter(c) && !(c >= '0' && c <= '9') && c != '\'';
        break;
      case Mode::Sentence:
        // The flag belongs to the first character, letter or not: text that begins with a space
        // gets no capital at all.
        c = first ? upper(c) : lower(c);
        break;
    }
    first = false;
    encode(c, out);
  }
  return out;
}

}  // namespace

std::string TextCase::Upper(std::string_view text) { return convert(text, Mode::Upper); }
std::string TextCase::Lower(std::string_view text) { return convert(text, Mode::Lower); }
std::string TextCase::Title(std::string_view text) { return convert(text, Mode::Title); }
std::string TextCase::Sentence(std::string_view text) { return convert(text, Mode::Sentence); }

bool TextCase::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Every key and code the app ships is ASCII: those compare without decoding or allocating.
  auto ascii = [](std::string_view s) {
    for (char c : s) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
  };
  if (ascii(a) && ascii(b)) {
    // Folding ASCII never changes the length, so different sizes settle the answer before any
    // character is read.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + ('a' - 'A'));
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + ('a' - 'A'));
      if (x != y) return false;
    }
    return true;
  }
  std::vector<CodePoint> da = decode(a), db = decode(b);
  // Counts code points rather than bytes, because the two cases of a letter may take different
  // numbers of bytes.
  if (da.size() != db.size()) return false;
  for (size_t i = 0; i < da.size(); ++i) {
    // A malformed byte matches only the same malformed byte, never a character that happens to
    // have the same value.
    if (da[i].valid != db[i].valid) return false;
    if (!da[i].valid) {
      if (da[i].raw != db[i].raw) return false;
    } else if (upper(da[i].value) != upper(db[i].value)) {
      return false;
    }
  }
  return true;
}

}  // namespace LocalizeSpace
