// Finds where a value stands in a JSON text, as line and column, from its JSON pointer
// ("/presets/0/groups"). The JSON library keeps no positions once a text is parsed; messages
// about a sound pack's manifest need them, so this walks the text itself. It expects text that
// has already parsed; on anything else it stops and answers with the place it reached.
//
// Any thread (it only reads the text it was given).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv::app {

struct TextPosition {
  int line = 1;    // 1-based
  int column = 1;  // 1-based, in bytes
};

class JsonLocator {
 public:
  explicit JsonLocator(std::string_view text) : text_(text) {}

  // The first character of the value at `pointer`; for a pointer that goes further than the
  // text does (a missing key), the value where it stops.
  TextPosition find(const std::string& pointer) const;
  // The line and column of a byte offset (clamped to the text).
  TextPosition at(size_t offset) const;

 private:
  size_t skipSpace(size_t i) const;
  size_t skipString(size_t i) const;
  size_t skipValue(size_t i) const;
  std::string readKey(size_t& i) const;
  // Steps into the member `token` of the object or element of the array at `i`; npos if none.
  size_t child(size_t i, const std::string& token) const;

  std::string_view text_;
};

}  // namespace qv::app
