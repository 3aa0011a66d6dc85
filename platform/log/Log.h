// The platform log: six levels, listeners, and a copy on stderr. Debug is for trace lines
// (what a component does step by step): listeners get every level, stderr gets debug lines
// only when asked for (--verbose), and the rest unless it is off (--quiet).
// Any thread except the audio thread may log. Listeners run on the logging thread, one message
// at a time (deliveries from different threads never overlap), and removeListener waits for a
// delivery in progress, so a listener is never called after its removal returns.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qv::log {

enum class Level { Debug, Info, Warning, Error, Assert, Exception };

const char* levelName(Level level);

using Listener = std::function<void(Level, const std::string& message)>;

void write(Level level, std::string_view message);
inline void debug(std::string_view m) { write(Level::Debug, m); }
inline void info(std::string_view m) { write(Level::Info, m); }
inline void warning(std::string_view m) { write(Level::Warning, m); }
inline void error(std::string_view m) { write(Level::Error, m); }
inline void assertion(std::string_view m) { write(Level::Assert, m); }
inline void exception(std::string_view m) { write(Level::Exception, m); }

// Returns an id for removeListener. Listeners must not log themselves, nor wait for another
// thread that may be logging.
int addListener(Listener listener);
void removeListener(int id);

// Outside text made safe for one log line: control characters shown as \xNN, and text past
// `maxChars` cut with "...".
std::string printable(std::string_view text, size_t maxChars = 200);

// stderr copy on or off (--quiet turns it off).
void setStderr(bool enabled);
// Debug lines on stderr too (--verbose); off by default.
void setStderrDebug(bool enabled);

}  // namespace qv::log
