// Builds the AUDIO row of the settings area ("AudioRow"): its title, a status line
// ("AudioStatus": the rate and buffer the output plays at, or why the output just chosen did not
// open), the output choice "AudioOutputList" (the system default, SDL's output devices by name,
// JACK when a server answers, and no sound) and the buffer size "AudioBufferList" (64 to 1024
// frames). A choice moves the engine to that output at once (OutputSwitch) and is stored under
// "audio_output" and "audio_buffer"; one that fails is not stored and the previous output plays
// on. The lists look again at what is there each time the settings area opens. Main thread,
// while the main scene is built.
#pragma once

#include "scenes/ios/ScreenBuilder.h"

namespace qv::scenes {

void buildAudioRow(ScreenBuilder& b, qv::Object* audioRow);

}  // namespace qv::scenes
