/*
 * Converts keys to their names and back. Both directions use one table generated from QV_KEYS, so
 * an enum value is also the index of its name.
 */
#include "platform/engine/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace qv {
namespace {

constexpr std::array<std::string_view, kKeyCount> kNames = {
#define QV_KEY_NAME(name) #name,
    QV_KEYS(QV_KEY_NAME)
#undef QV_KEY_NAME
};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string_view keyName(Key key) {
  int i = static_cast<int>(key);
  // Key::Count and values outside the enum give "?" instead of reading past the table.
  return (i >= 0 && i < kKeyCount) ? kNames[i] : std::string_view("?");
}

std::optional<Key> keyFromName(std::string_view name) {
  if (name.size() == 1) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Relies on A to Z, and Alpha0 to Alpha9 below, being consecutive in the enum: 'd' is A + 3,
    // and "1" gives Alpha1, not Keypad1.
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - '0'));
    switch (c) {
      case '-':
        return Key::Minus;
      case '=':
        return Key::Equals;
      case '[':
        return Key::LeftBracket;
      case ']':
        return Key::RightBracket;
      case ';':
        return Key::Semicolon;
      case '\'':
        return Key::Quote;
      case ',':
        return Key::Comma;
      case '.':
        return Key::Period;
      case '/':
        return Key::Slash;
      case '\\':
        return Key::Backslash;
      case '`':
        return Key::BackQuote;
      case ' ':
        return Key::Space;
      default:
        break;
    }
  }
  // Longer names, and single characters not handled above, are compared with the whole table:
  // "escape" finds Escape, while "#" and an empty name find nothing.
  for (int i = 0; i < kKeyCount; ++i) {
    if (equalsIgnoreCase(kNames[i], name)) return static_cast<Key>(i);
  }
  return std::nullopt;
}

}  // namespace qv
