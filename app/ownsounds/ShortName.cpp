/*
 * Finds the byte offset at which each UTF-8 character starts, then cuts strings at those offsets.
 * The ellipsis counts as one character of the limit, though it takes three bytes.
 */
#include "app/ownsounds/ShortName.h"

#include <vector>

namespace qv::app::ownsounds {
namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

// Where each character starts; a stray continuation byte counts as a character of its own.
std::vector<size_t> starts(const std::string& text) {
  std::vector<size_t> out;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || out.empty() ||
        i - out.back() >= 4)
      out.push_back(i);
  return out;
}

}  // namespace

std::string shortenEnd(const std::string& text, size_t maxChars) {
  const std::vector<size_t> at = starts(text);
  if (at.size() <= maxChars) return text;
  if (maxChars == 0) return "";
  return text.substr(0, at[maxChars - 1]) + kEllipsis;
}

std::string shortenMiddle(const std::string& text, size_t maxChars) {
  const std::vector<size_t> at = starts(text);
  if (at.size() <= maxChars) return text;
  // Below 3 the tail would be empty and at[at.size() - tail] would read past the end. With
  // "abcdefghij" and 6, keep is 5, tail 2 and head 3: "abc…ij".
  if (maxChars < 3) return shortenEnd(text, maxChars);
  const size_t keep = maxChars - 1;  // characters besides the ellipsis
  const size_t tail = keep / 2, head = keep - tail;
  return text.substr(0, at[head]) + kEllipsis + text.substr(at[at.size() - tail]);
}

std::string fileStem(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A dot in first place is part of the name: ".wav" stays ".wav", and "a.tar.gz" gives "a.tar".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace qv::app::ownsounds
