// The run's audio engine on the output the command line asks for (--audio): a JACK client
// when a JACK server runs (the engine then renders at the server's rate and in its buffer
// size), else SDL's output, else the null device; an --out render gets the offline device.
// Main thread.
#pragma once

#include <memory>

#include "desktop/Options.h"
#include "platform/audio/AudioEngine.h"

namespace qv::desktop {

// The engine, its device started. The JACK client is called "Quorvel".
std::unique_ptr<AudioEngine> openAudioOutput(const Options& options, bool offline);

}  // namespace qv::desktop
