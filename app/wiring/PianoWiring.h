// The piano's hooks (app/piano/PianoHooks.h), filled with the preset manager's preset on show
// (its keys samples, their roots and its key), the mixer's tempo rate and output group; and
// the MIDI controller's piano hook, which hands notes on the piano's channel to the view
// "Piano". Main thread.
#pragma once

namespace qv::app::wiring {

void installPianoWiring();

}  // namespace qv::app::wiring
