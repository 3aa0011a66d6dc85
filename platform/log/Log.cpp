#include "platform/log/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace qv::log {
namespace {

struct State {
  std::mutex mutex;
  // Held while listeners run, so they are called one message at a time from any thread, and
  // removeListener can wait for a call in progress. Recursive: a listener may remove itself.
  std::recursive_mutex delivery;
  std::vector<std::pair<int, Listener>> listeners;
  int nextId = 1;
  bool toStderr = true;
  bool debugToStderr = false;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

const char* levelName(Level level) {
  switch (level) {
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
    case Level::Assert:
      return "assert";
    case Level::Exception:
      return "exception";
  }
  return "?";
}

void write(Level level, std::string_view message) {
  State& s = state();
  std::string text(message);
  bool toStderr;
  {
    std::lock_guard lock(s.mutex);
    toStderr = s.toStderr && (level != Level::Debug || s.debugToStderr);
  }
  if (toStderr) {
    std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
  }
  std::lock_guard delivering(s.delivery);
  // Copy the listeners so one may remove itself (or another) while being called.
  std::vector<std::pair<int, Listener>> listeners;
  {
    std::lock_guard lock(s.mutex);
    listeners = s.listeners;
  }
  for (auto& [id, listener] : listeners) listener(level, text);
}

int addListener(Listener listener) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void removeListener(int id) {
  State& s = state();
  // Waits for a delivery in progress on another thread: once this returns, the listener is
  // not running and will not be called again, so its owner may go.
  std::lock_guard delivering(s.delivery);
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

std::string printable(std::string_view text, size_t maxChars) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text.substr(0, maxChars)) {
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return text.size() > maxChars ? out + "..." : out;
}

void setStderr(bool enabled) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.toStderr = enabled;
}

void setStderrDebug(bool enabled) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.debugToStderr = enabled;
}

}  // namespace qv::log
