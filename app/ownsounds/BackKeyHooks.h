// How the own-sounds components reach the app-wide back-key stack without depending on the
// shell subsystem: the wiring layer installs these two calls (push an action that closes what
// was opened, and take that same entry away when it closes, wherever it sits on the stack).
// Until it does they do nothing.
//
// Main thread only.
#pragma once

#include <functional>

namespace qv::app::ownsounds {

struct BackKeyHooks {
  // The action, and whether its owner still lives (the stack drops it unrun once not);
  // returns the entry's id.
  std::function<int(std::function<void()>, std::function<bool()>)> addAction;
  // Removes the entry with that id.
  std::function<void(int)> removeAction;
};

// The installed hooks (empty functions when none are).
BackKeyHooks& backKey();

}  // namespace qv::app::ownsounds
