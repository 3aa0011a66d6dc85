/*
 * Holds the process's one set of hooks, empty until installed.
 */
#include "app/ownsounds/BackKeyHooks.h"

namespace qv::app::ownsounds {

BackKeyHooks& backKey() {
  static BackKeyHooks hooks;
  return hooks;
}

}  // namespace qv::app::ownsounds
