// Names shortened to fit a caption or a list row, counted in characters (UTF-8 code points,
// so a name is never cut inside a letter). Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace qv::app::ownsounds {

// `text` when it has at most `maxChars` characters; else its first maxChars - 1 and "…".
std::string shortenEnd(const std::string& text, size_t maxChars);

// `text` when it has at most `maxChars` characters; else its start, "…" and its last
// characters (a file name keeps its extension: "a very lo…track.wav").
std::string shortenMiddle(const std::string& text, size_t maxChars);

// The file name of a path without its extension ("/m/Take 1.wav" gives "Take 1").
std::string fileStem(const std::string& path);

}  // namespace qv::app::ownsounds
