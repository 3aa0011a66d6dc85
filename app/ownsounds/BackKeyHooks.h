// How the own-sounds components reach the app-wide back-key stack without depending on the
// shell subsystem: the wiring layer installs these two calls (push an action that closes what
// was opened, pop it when it closes). Until it does they do nothing.
//
// Main thread only.
#pragma once

#include <functional>

namespace ownsounds {

struct BackKeyHooks {
  std::function<void(std::function<void()>)> addAction;
  std::function<void()> removeLastAction;
};

// The installed hooks (empty functions when none are).
BackKeyHooks& backKey();

}  // namespace ownsounds
