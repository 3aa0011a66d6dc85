// How the own-sounds components reach the app-wide back-key stack without depending on the
// shell subsystem: the wiring layer installs these two calls (push an action that closes what
// was opened, pop it when it closes). Until it does they do nothing.
//
// Main thread only.
#pragma once

#include <functional>

namespace ownsounds {

struct BackKeyHooks {
  // The action, and whether its owner still lives (the stack drops it unrun once not).
  std::function<void(std::function<void()>, std::function<bool()>)> addAction;
  std::function<void()> removeLastAction;
};

// The installed hooks (empty functions when none are).
BackKeyHooks& backKey();

}  // namespace ownsounds
