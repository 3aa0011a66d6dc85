// Audio backends. A device calls its AudioRenderer from its own thread (SDL's callback, the
// null device's paced thread) or from the caller's thread (offline) and marks that thread as
// the audio thread while it renders. start/stop and the queries: main thread.
#pragma once

#include "platform/audio/AudioSettings.h"

#include <string>

namespace qv {

// What a device pulls audio from: the engine.
class AudioRenderer {
 public:
  virtual ~AudioRenderer() = default;
  // Fills frames of interleaved stereo float. Audio thread.
  virtual void render_rt(float* out, int frames) = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  [[nodiscard]] virtual bool start() = 0;
  virtual void stop() = 0;
  virtual AudioDeviceKind kind() const = 0;
  // True when the device renders on a thread of its own, concurrently with the main thread.
  virtual bool concurrent() const = 0;
  virtual bool running() const = 0;
  // A line for the log: which backend, driver and format.
  virtual std::string description() const = 0;
};

}  // namespace qv
