// The run's audio engine on the output the command line asks for (--audio): a JACK client
// when a JACK server runs (the engine then renders at the server's rate and in its buffer
// size), else SDL's output, else the null device; an --out render gets the offline device.
// The choice stored by the settings area's AUDIO row is used where the command line names no
// --audio. Main thread.
#pragma once

#include <memory>
#include <optional>

#include "desktop/Options.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OutputSwitch.h"
#include "platform/storage/Settings.h"

namespace qv::desktop {

// The engine, its device started. The JACK client is called "Quorvel".
std::unique_ptr<AudioEngine> openAudioOutput(const Options& options, bool offline);

// The output the AUDIO row stored (nullopt: none stored). A value of the wrong form reads as
// the default output or the engine's block.
std::optional<OutputSwitch::Choice> storedOutput(const Settings& settings);

// The engine on the stored output when --audio names none and the run is not offline (else as
// openAudioOutput), and its switch. A stored output that cannot be opened is logged, and the
// switch's lastError() says so; the run plays on what openAudioOutput found.
struct AudioOutputs {
  std::unique_ptr<AudioEngine> engine;
  std::unique_ptr<OutputSwitch> outputs;
};
AudioOutputs openStoredAudioOutput(const Options& options, bool offline, const Settings& settings);

}  // namespace qv::desktop
