// The start scene's wait decodes the run's first preset (DontDestroyStart::whileWaiting ->
// StartupDecode::begin), so the main screen plays as soon as it is built. Main thread.
#pragma once

namespace wiring {

// Fills DontDestroyStart::whileWaiting.
void installStartupWiring();

}  // namespace wiring
