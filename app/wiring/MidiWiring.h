// The MIDI controller's hooks (app/midi/MidiHooks.h), filled with calls into the pads and the
// one-shots (presses as a touch gives them, their lights), the effects (tempo, transpose, the
// XY pad, the group volumes) and the preset manager (a new preset resends the lights). Also
// what learn mode may bind a touched object to. Main thread.
#pragma once

namespace qv::app::wiring {

void installMidiWiring();

}  // namespace qv::app::wiring
