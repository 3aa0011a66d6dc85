/*
 * Walks a JSON text byte by byte, without building a tree, to turn a JSON pointer into a line and
 * column. The pointer is split into tokens; from the root value, each token steps into one member
 * or element past the values before it, and the last offset reached becomes a position by counting
 * newlines.
 */
#include "app/loops/JsonLocator.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace qv::app {

namespace {

constexpr size_t npos = std::string_view::npos;

// The reference tokens of a JSON pointer, with "~1" and "~0" turned back into "/" and "~".
std::vector<std::string> tokens(const std::string& pointer) {
  std::vector<std::string> out;
  size_t at = pointer.empty() || pointer[0] != '/' ? 0 : 1;
  if (pointer.empty()) return out;
  // `<=` keeps an empty last token: "/a/" gives "a" and "", and "/" gives one empty token.
  while (at <= pointer.size()) {
    size_t end = pointer.find('/', at);
    if (end == std::string::npos) end = pointer.size();
    std::string token;
    for (size_t i = at; i < end; ++i) {
      // Both escapes are undone in one pass, so "~01" becomes "~1" and not "/".
      if (pointer[i] == '~' && i + 1 < end) {
        token += pointer[i + 1] == '1' ? '/' : '~';
        ++i;
      } else {
        token += pointer[i];
      }
    }
    out.push_back(token);
    at = end + 1;
  }
  return out;
}

}  // namespace

size_t JsonLocator::skipSpace(size_t i) const {
  while (i < text_.size() && std::isspace(static_cast<unsigned char>(text_[i]))) ++i;
  return i;
}

size_t JsonLocator::skipString(size_t i) const {
  for (++i; i < text_.size(); ++i) {
    // The escaped character is stepped over, so \" does not end the string.
    if (text_[i] == '\\') {
      ++i;
    } else if (text_[i] == '"') {
      return i + 1;
    }
  }
  return text_.size();
}

size_t JsonLocator::skipValue(size_t i) const {
  if (i >= text_.size()) return i;
  if (text_[i] == '"') return skipString(i);
  if (text_[i] == '{' || text_[i] == '[') {
    int depth = 0;
    while (i < text_.size()) {
      const char c = text_[i];
      // Strings are skipped whole: a bracket inside one must not change the depth.
      if (c == '"') {
        i = skipString(i);
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        if (--depth == 0) return i + 1;
      }
      ++i;
    }
    return i;
  }
  while (i < text_.size() && text_[i] != ',' && text_[i] != '}' && text_[i] != ']' &&
         !std::isspace(static_cast<unsigned char>(text_[i])))
    ++i;
  return i;
}

std::string JsonLocator::readKey(size_t& i) const {
  // Manifest keys are plain words; escapes other than a quoted quote or backslash are kept as
  // written, which is enough to tell them apart.
  std::string key;
  size_t end = skipString(i);
  // `end` is one past the closing quote, so the loop stops before that quote.
  for (size_t k = i + 1; k + 1 < end; ++k) {
    if (text_[k] == '\\' && k + 2 < end) ++k;
    key += text_[k];
  }
  i = end;
  return key;
}

size_t JsonLocator::child(size_t i, const std::string& token) const {
  if (i >= text_.size()) return npos;
  if (text_[i] == '{') {
    i = skipSpace(i + 1);
    while (i < text_.size() && text_[i] == '"') {
      const std::string key = readKey(i);
      i = skipSpace(i);
      if (i >= text_.size() || text_[i] != ':') return npos;
      i = skipSpace(i + 1);
      if (key == token) return i;
      i = skipSpace(skipValue(i));
      if (i >= text_.size() || text_[i] != ',') return npos;
      i = skipSpace(i + 1);
    }
    return npos;
  }
  if (text_[i] == '[') {
    char* end = nullptr;
    const long index = std::strtol(token.c_str(), &end, 10);
    // A token that is not wholly a number, such as "name", finds nothing in an array.
    if (token.empty() || *end != '\0' || index < 0) return npos;
    i = skipSpace(i + 1);
    for (long n = 0; i < text_.size() && text_[i] != ']'; ++n) {
      if (n == index) return i;
      i = skipSpace(skipValue(i));
      if (i >= text_.size() || text_[i] != ',') return npos;
      i = skipSpace(i + 1);
    }
  }
  return npos;
}

TextPosition JsonLocator::find(const std::string& pointer) const {
  size_t at = skipSpace(0);
  for (const std::string& token : tokens(pointer)) {
    const size_t next = child(at, token);
    // `at` stays on the deepest value found: "/presets/0/bpm" without a "bpm" gives the opening
    // brace of preset 0.
    if (next == npos) break;
    at = next;
  }
  return this->at(at);
}

TextPosition JsonLocator::at(size_t offset) const {
  TextPosition p;
  const size_t end = offset < text_.size() ? offset : text_.size();
  for (size_t i = 0; i < end; ++i) {
    if (text_[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

}  // namespace qv::app
