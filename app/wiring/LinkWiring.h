// Link's calls into the loop engine and the tempo stepper (applink::hooks()): the master loop
// (PresetScr::loop) and the loops in time with it, the preset's tempo, the transport's stop
// and go (AllAudioRecorder), and the Mixer's tempo, which every voice and the master follow.
// Main thread.
#pragma once

namespace qv::app::wiring {

void installLinkWiring();

}  // namespace qv::app::wiring
