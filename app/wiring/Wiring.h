// The calls from one app subsystem into another, installed once at start-up: the library
// above all subsystems, so none of them includes another in a circle.
//
//   loop engine -> effects   the reset closes the effects view and switches the four effect
//                            switches off (collab::hooks().effectsOff); closing the tools
//                            panels waits for the tools buttons (closeToolPanels stays empty)
//   effects -> loop engine   tempo steps the master loop (Mixer::masterLoop = PresetScr::loop)
//   own sounds               the back key, the transport over the microphone pads and the
//                            import group's presses (OwnSoundsWiring.h)
//
// installWiring() may be called any number of times (each scene build calls it). Main thread.
#pragma once

namespace wiring {

void installWiring();

}  // namespace wiring
