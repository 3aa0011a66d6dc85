// Letter-case changes and case-insensitive comparison of UTF-8 text with culture-independent
// rules (the invariant simple case mappings of the C.UTF-8 locale), so Cyrillic, Greek and
// accented Latin letters change case as well as ASCII does. Malformed UTF-8 bytes pass through
// unchanged. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace LocalizeSpace {

class TextCase {
 public:
  static std::string Upper(std::string_view text);
  static std::string Lower(std::string_view text);
  // Lower case, then the first letter of every word upper case.
  static std::string Title(std::string_view text);
  // The first character upper case, the rest lower case; "" stays "".
  static std::string Sentence(std::string_view text);
  // Ordinal comparison ignoring case: code point by code point after upper-casing each.
  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace LocalizeSpace
