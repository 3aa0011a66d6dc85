// What the pack check needs to judge outside input before it trusts it: where a path of the
// pack really leads, and which number of the manifest no double can hold. Any thread; plain
// functions of their arguments and the file system.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace qv::app::pack_input {

// Why `file` may not be used by a pack whose folder, every link resolved, is `root`: it leads
// (through links) outside it, or is no regular file. "" when it is fine. Only looks; opens
// nothing.
std::string pathProblem(const std::filesystem::path& root, const std::string& file);

struct NumberFault {
  std::size_t offset = 0;  // of the literal in the text (0 when it cannot be found)
  std::string message;     // "not valid JSON: \"bpm\": 1e999 is out of range"
};

// The JSON library's words for a number out of range (`what`: "... number overflow parsing
// '1e999'") turned into a message that names the literal and, when it is a key's value, the key.
NumberFault numberOutOfRange(const std::string& what, const std::string& text);

}  // namespace qv::app::pack_input
