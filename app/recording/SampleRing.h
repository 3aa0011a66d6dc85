// The ring of float samples from the audio thread (the producer: the output tap copies each
// block of the final mix in) to the recording's writer thread (the consumer). Wait-free, no
// allocation after construction (SpscRing holds the ordering rules).
#pragma once

#include <cstddef>
#include <span>

#include "platform/engine/SpscRing.h"

namespace qv::app::recording {

class SampleRing {
 public:
  // `capacityPowerOfTwo` samples; a power of two. Main thread, before either side runs.
  explicit SampleRing(size_t capacityPowerOfTwo) : ring_(capacityPowerOfTwo) {}

  // Audio thread. Copies all `n` samples or none (a block is never split, so the file never
  // holds half a frame); false when there is no room.
  [[nodiscard]] bool push_rt(const float* samples, size_t n) { return ring_.pushAll(std::span<const float>(samples, n)); }

  // Writer thread. Moves up to `max` samples into `out`; returns how many.
  [[nodiscard]] size_t pop(float* out, size_t max) { return ring_.popInto(out, max); }

  // Writer thread: samples waiting now.
  size_t available() const { return ring_.available(); }
  size_t capacity() const { return ring_.capacity(); }

 private:
  SpscRing<float> ring_;
};

}  // namespace qv::app::recording
