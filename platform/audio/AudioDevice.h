// Audio backends. A device calls its AudioRenderer from its own thread (SDL's callback, JACK's
// process thread, the null device's paced thread) or from the caller's thread (offline) and marks that thread as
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
  // Before render_rt: how long ago, by the device's own clock, the frames of the coming call
  // were asked for (a device whose server keeps cycle times: JACK). Audio thread.
  virtual void noteLateness_rt(int64_t micros) { (void)micros; }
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
  // True once the device can no longer play (its server went away); the engine then moves to
  // the null device so that its clock and commands go on.
  virtual bool lost() const { return false; }
  // Once a frame: the device logs what its thread counted (xruns and the like).
  virtual void poll() {}
  // Frames from the device taking audio to it being heard, where the device knows (a JACK
  // server's playback latency of the ports); 0 where it does not. Main thread.
  virtual int playbackLatencyFrames() const { return 0; }
};

}  // namespace qv
