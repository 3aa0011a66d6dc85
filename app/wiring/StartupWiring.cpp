/*
 * Stores a callback that starts the preset decode; nothing is decoded at install time.
 */
#include "app/wiring/StartupWiring.h"

#include "app/loops/StartupDecode.h"
#include "app/startup/DontDestroyStart.h"

namespace wiring {

void installStartupWiring() {
  DontDestroyStart::whileWaiting = [](qv::Runtime& rt) { StartupDecode::begin(rt); };
}

}  // namespace wiring
