// A clock outside the engine that follows the output: the audio thread tells it, each time the
// device asks for audio, which output-clock frame is handed over first. Network sync maps the
// output clock to its own host time with it. platform/link implements it; the engine knows
// nothing of what is on the other side.
//
// Audio thread only (onOutput_rt): no lock, no allocation, no waiting.
#pragma once

#include <cstdint>

namespace qv {

class OutputClockListener {
 public:
  virtual ~OutputClockListener() = default;
  // `firstFrame` (the engine's clock() scale) is the first of the `frames` frames the device
  // takes now; it reaches the speaker after the limiter's look-ahead and the device's buffer.
  // `lateMicros` is how long ago the device's own clock says it asked for them (a device that
  // knows, JACK, tells; 0 otherwise): a callback run late does not make the frames late.
  virtual void onOutput_rt(uint64_t firstFrame, int frames, int64_t lateMicros) = 0;
};

}  // namespace qv
