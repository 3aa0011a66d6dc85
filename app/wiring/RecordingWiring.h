// The recording run's calls from the loop engine's controller (AllAudioRecorder) into the mix
// recorder on its object and into the recordings list, and its words from the localization.
// Main thread; installed by installWiring().
#pragma once

namespace qv::app::wiring {

void installRecordingWiring();

}  // namespace qv::app::wiring
