// Builds the MIDI row of the settings area ("MidiRow"): its title, a status line
// ("MidiStatus": no MIDI, ready, or what learn mode waits for), the learn button "MidiLearn"
// (lit while learn is on) and the port choices "MidiInList" and "MidiOutList" (drop-down
// lists of the ports of other programs and devices, "None" first). Also makes the object
// "Midi" with the MidiController that plays the screen from the ports. Main thread, while the
// main scene is built.
#pragma once

#include "scenes/ios/ScreenBuilder.h"

namespace qv::scenes {

void buildMidiRow(ScreenBuilder& b, qv::Object* midiRow);

}  // namespace qv::scenes
