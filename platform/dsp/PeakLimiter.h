// The safety limiter at the end of the master: keeps every output sample at or below the
// ceiling (a linear 0.8912, just under -1 dBFS) so that many loud loops and one-shots
// together never clip the device, a recording or a render. It looks ahead: the output is the
// input delayed by latencyFrames() (2 ms, 88 frames at 44.1 kHz), and the gain starts falling
// that long before a peak arrives, so the peak comes out at the ceiling with no hard clip.
// After it the gain recovers with a 100 ms release (back to exactly 1 within about 300 ms).
// Both channels share one gain, so the stereo image stays. While nothing in the look-ahead
// window exceeds the ceiling and the release has settled, the gain is exactly 1 and the
// output is the input, delayed, bit for bit. The limit is on sample peaks (not inter-sample).
// Threads: made on the main thread (all memory allocated here); process_rt on the audio thread.
#pragma once

#include <vector>

namespace qv::audio {

class PeakLimiter {
 public:
  // -1 dBFS is 0.89125; a hair lower so that a peak written as a 16-bit sample (x 32767,
  // rounded) is still at or below -1 dBFS.
  static constexpr float kCeiling = 0.8912f;
  static constexpr double kLookAheadSeconds = 0.002;
  static constexpr double kReleaseSeconds = 0.1;

  explicit PeakLimiter(int sampleRate);

  // Frames by which the output trails the input.
  int latencyFrames() const { return delay_; }
  // Audio thread: limits frames of interleaved stereo from in into out (may be the same buffer).
  void process_rt(const float* in, float* out, int frames);
  // The gain applied to the newest output frame (1 at rest); for tests and meters.
  float gain() const { return lastGain_; }

 private:
  float pushGain_rt(float required);

  int delay_;   // look-ahead in frames (the output delay)
  int window_;  // delay_ + 1: frames a required gain is held and averaged over
  double releaseCoef_;
  double minRise_;
  std::vector<float> delayLine_;  // stereo, delay_ frames, a ring
  int delayPos_ = 0;
  // Sliding minimum of the required gain over the last window_ frames: a monotonic queue of
  // (gain, frame) in a ring of window_ entries.
  std::vector<float> minValue_;
  std::vector<long long> minFrame_;
  int minHead_ = 0;
  int minCount_ = 0;
  long long frame_ = 0;
  double released_ = 1.0;  // the held minimum after the release smoothing
  // Moving average of the released gain over window_ frames; it reaches a peak's gain by the
  // time the peak leaves the delay line.
  std::vector<double> average_;
  int averagePos_ = 0;
  double averageSum_;
  float lastGain_ = 1.0f;
};

}  // namespace qv::audio
