// Maps output-clock frames to host time (microseconds) from the pairs the audio thread sees
// each time the device takes audio. The device's wake-ups jitter by a good part of a block, so
// the map is a line through the newest 512 pairs: its slope is the device's nominal frame time
// until the pairs span a second, then the least-squares slope, kept within 0.1 % of nominal
// (a sound card's clock is off by parts per million; a steeper fit is jitter); its offset is
// the mean of the pairs around that slope. Sums are taken from the newest pair, so large clock
// values lose no precision.
//
// One thread only (the audio thread): fixed storage, no allocation, no lock.
#pragma once

#include <array>
#include <cstdint>

namespace qv::link {

class OutputTimeFilter {
 public:
  static constexpr int kPoints = 512;

  // Adds (frame, host) and returns the fitted host time of `frame`. `nominalMicros` is a
  // frame's length at the device's rate.
  int64_t add(uint64_t frame, int64_t hostMicros, double nominalMicros);
  // Forgets every pair (the device restarted or the clock jumped).
  void reset() {
    count_ = 0;
    next_ = 0;
  }
  int count() const { return count_; }
  // Microseconds per frame of the current fit.
  double slope() const { return slope_; }

 private:
  std::array<uint64_t, kPoints> frames_{};
  std::array<int64_t, kPoints> hosts_{};
  int count_ = 0;
  int next_ = 0;
  double slope_ = 0;
};

}  // namespace qv::link
