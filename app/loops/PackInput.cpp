/*
 * Turns a bad path or a parser's number error into words: the path is resolved on disk before it
 * is compared, and the number is found again by searching the text for the literal the error
 * quotes.
 */
#include "app/loops/PackInput.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/files/Files.h"

namespace qv::app::pack_input {

namespace fs = std::filesystem;

std::string pathProblem(const fs::path& root, const std::string& file) {
  std::error_code ec;
  const fs::path real = fs::canonical(file, ec);
  if (ec) return "cannot be resolved: " + ec.message();
  // Compared part by part: "/pack2" does not lie inside "/pack".
  auto [end, _] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  // Only when every part of root has matched is the path inside; a real path shorter than root
  // stops early and counts as outside.
  if (end != root.end()) return "leads outside the pack folder (to " + real.string() + ")";
  struct stat st {};
  if (::stat(real.c_str(), &st) != 0) return "cannot be read";
  if (S_ISDIR(st.st_mode)) return "is a folder, not a clip";
  if (!S_ISREG(st.st_mode)) return std::string("is ") + qv::files::kindOf(st.st_mode) + ", not a regular file";
  return "";
}

NumberFault numberOutOfRange(const std::string& what, const std::string& text) {
  std::string literal;
  if (size_t open = what.find('\''); open != std::string::npos) {
    if (size_t close = what.find('\'', open + 1); close != std::string::npos)
      literal = what.substr(open + 1, close - open - 1);
  }
  const size_t offset = literal.empty() ? std::string::npos : text.find(literal);
  NumberFault fault;
  fault.offset = offset == std::string::npos ? 0 : offset;
  fault.message = "not valid JSON: the number " + (literal.empty() ? std::string() : literal + " ") + "is out of range";
  if (offset == std::string::npos) return fault;
  // The key the number belongs to, when it is the value of one: `"bpm": 1e999`.
  size_t k = offset;
  while (k > 0 && std::isspace(static_cast<unsigned char>(text[k - 1]))) --k;
  // An array element follows '[' or ',' and keeps the message without a key.
  if (k == 0 || text[k - 1] != ':') return fault;
  // In {"bpm": 1e999} the literal is at 8, the colon at 6 and the quotes at 5 and 1.
  const size_t close = text.rfind('"', k - 1);
  // With close at 0, close - 1 would wrap round and search the whole text.
  const size_t open = close == std::string::npos || close == 0 ? std::string::npos : text.rfind('"', close - 1);
  if (open != std::string::npos && close - open - 1 <= 64)
    fault.message = "not valid JSON: \"" + text.substr(open + 1, close - open - 1) + "\": " + literal + " is out of range";
  return fault;
}

}  // namespace qv::app::pack_input
