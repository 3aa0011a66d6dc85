// The start scene's wait decodes the run's first preset (DontDestroyStart::whileWaiting ->
// StartupDecode::begin), so the main screen plays as soon as it is built; the loop engine's full
// reset ends with the start-up component's Reset (collab::startupReset). Main thread.
#pragma once

namespace qv::app::wiring {

// Fills DontDestroyStart::whileWaiting and the loop engine's startupReset hook.
void installStartupWiring();

}  // namespace qv::app::wiring
