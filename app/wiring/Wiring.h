// The calls from one app subsystem into another, installed once at start-up: the library
// above all subsystems, so none of them includes another in a circle.
//
//   loop engine -> effects   the reset closes the effects view and switches the four effect
//                            switches off (collab::hooks().effectsOff)
//   effects -> loop engine   tempo steps the master loop (Mixer::masterLoop = PresetScr::loop)
//   own sounds               the back key, the transport over the microphone pads and the
//                            import group's presses (OwnSoundsWiring.h)
//   loop engine -> recording the controller's recording run starts and stops the recorder and
//                            builds and clears the recordings list; its display word comes from
//                            the localization (RecordingWiring.h)
//   loop engine -> visualizers  a pad's progress fill looks its voice up (collab::fillerAwake,
//                            ProgressWiring)
//   shell -> effects, tools  a tour restart closes the tools views and the effects view
//                            (tutorialDJ::closeViews, TourWiring)
//   loop engine -> localization  pad captions that are group words follow the language
//                            (collab::hooks().padCaption, CaptionWiring.h)
//   piano -> loop engine, effects  the keys sound of the preset on show, the tempo rate and
//                            output group; midi -> piano  notes on its channel (PianoWiring.h)
//
// The knobs, group sliders and tools buttons: KnobsWiring.h. The start scene's wait decodes
// the first preset: StartupWiring.h (the start scene installs the wiring too).
//
// installWiring() may be called any number of times (each scene build calls it). Main thread.
#pragma once

namespace qv::app::wiring {

void installWiring();

}  // namespace qv::app::wiring
