// The safety limiter at the end of the master: keeps the output at or below the ceiling (a
// linear 0.8912, just under -1 dBTP) so that many loud loops and one-shots together never clip
// the device, a recording, a render or the converter after them. It limits true peaks: each
// frame's peak is the largest of the sample and of three points between it and the next one,
// interpolated at 4x by a 48-tap windowed sinc (12 taps a phase), so a peak that falls between
// two samples (which a sample-peak limiter lets through up to 3 dB over) is turned down too.
// It looks ahead: the output is the input delayed by latencyFrames() (2 ms for the gain, 88
// frames at 44.1 kHz, plus the interpolator's 6), and the gain starts falling that long before
// a peak arrives, so the peak comes out at the ceiling with no hard clip.
// After it the gain recovers with a 100 ms release (back to exactly 1 within about 300 ms).
// Both channels share one gain, so the stereo image stays. While nothing in the look-ahead
// window exceeds the ceiling and the release has settled, the gain is exactly 1 and the
// output is the input, delayed, bit for bit.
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

  // SamplePeak limits the samples alone (no interpolation and 6 frames less delay): the
  // cheaper detector, kept for comparison in the benchmark.
  enum class Detection { TruePeak, SamplePeak };

  explicit PeakLimiter(int sampleRate, Detection detection = Detection::TruePeak);

  // Frames on each side of a frame that its interpolated peaks are worked out from.
  static constexpr int kInterpolationHalf = 6;

  // Frames by which the output trails the input.
  int latencyFrames() const { return delay_ + lateFrames_; }
  // Audio thread: limits frames of interleaved stereo from in into out (may be the same buffer).
  void process_rt(const float* in, float* out, int frames);
  // The gain applied to the newest output frame (1 at rest); for tests and meters.
  float gain() const { return lastGain_; }

 private:
  float pushGain_rt(float required);
  // True when the gain is 1 and every frame the window holds asked for 1.
  bool resting() const;
  // At rest, a block that cannot reach the ceiling: the delay and the gain state move on as
  // pushGain_rt(1) per frame would move them.
  void passResting_rt(const float* in, float* out, int frames);
  // The true peak of the frame kInterpolationHalf frames before the newest in history_.
  float truePeak_rt() const;

  int delay_;   // look-ahead in frames (the output delay)
  bool truePeak_;
  int lateFrames_;  // kInterpolationHalf when detecting true peaks, else 0
  int window_;  // delay_ + 1: frames a required gain is held and averaged over
  double releaseCoef_;
  double minRise_;
  std::vector<float> delayLine_;  // stereo, delay_ + kInterpolationHalf frames, a ring
  int delayPos_ = 0;
  // The newest 2 * kInterpolationHalf input frames, per channel, oldest first (written twice,
  // at i and i + kHistory, so the taps always read one straight run).
  static constexpr int kHistory = 2 * kInterpolationHalf;
  std::vector<float> history_;  // 2 channels x 2 * kHistory
  int historyPos_ = 0;
  // phases_[p][m]: the weight of history frame m for the point p + 1 quarters after the frame.
  float phases_[3][kHistory]{};
  // The loudest a point between samples can read (with its margin) for samples at most 1.
  float interpolatedReach_ = 1.0f;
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
  int onesInARow_ = 0;  // released gains of exactly 1 last written in a row (up to window_)
  float lastGain_ = 1.0f;
};

}  // namespace qv::audio
