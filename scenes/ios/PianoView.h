// The piano view "Piano" (app/piano): the tools button "PianoButton" shows it (its `ppDown`).
// In portrait it is a panel over the lower part of the pad area, kPianoPanel; the pads above it
// stay shown and playable, the ones below take no touches while it shows. Also the MIDI row's
// piano channel button ("PianoChannel"). Main thread, while the scene is built.
#pragma once

#include "scenes/ios/ScreenBuilder.h"

namespace qv {
class Object;
}
namespace qv::app::midimap {
class MidiController;
}

namespace qv::scenes {

namespace layout {
// The piano's panel: the lower part of the pad area (the last three pad rows), full width, so
// 14 white keys are 73 px wide (24 px at 360 x 640).
constexpr Box kPianoPanel{0, 1028, 1080, 506};
}  // namespace layout

// Builds the view under the interface root and hands it to the "PianoButton" (under
// "ToolsBar", built before) as the view it shows. Returns the view's object.
qv::Object* buildPiano(ScreenBuilder& b, qv::Object* uiRoot);

// The MIDI row's choice of the piano's channel: a press steps to the next (1..16, round).
void buildPianoChannel(ScreenBuilder& b, qv::Object* midiRow, app::midimap::MidiController* controller, Box box);

}  // namespace qv::scenes
