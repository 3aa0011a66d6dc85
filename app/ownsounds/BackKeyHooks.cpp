/*
 * Keeps the single table of back-key calls in a function-local static, created empty on first use
 * and shared by every caller.
 */
#include "app/ownsounds/BackKeyHooks.h"

namespace ownsounds {

BackKeyHooks& backKey() {
  static BackKeyHooks hooks;
  return hooks;
}

}  // namespace ownsounds
