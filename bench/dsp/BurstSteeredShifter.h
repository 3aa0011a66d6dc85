// The Rubber Band pitch shifter as the mix had it before its reader kept a fixed delay, kept for
// the benchmark's comparison (bench/dsp/ShifterBench.cpp): the stretcher is fed the input at
// its own rate (shifting down) or read ratio times faster (shifting up), and the reader steers
// by the low-water mark of the stretcher's bursts, which at many ratios makes it waver.
//
// Pitch shifter: changes pitch without changing tempo, on the whole stereo signal at once (both
// channels analysed together, so loops stay in phase with each other and the image stays).
// Rubber Band's R3 engine in real-time mode with its short window and no threads of its own
// stretches the time by the ratio, and our own 4-point reader moves the pitch: shifting down
// it plays the stretched signal ratio times slower; shifting up it reads the input ratio times
// faster before the stretcher (stretching first, a chord's slow beats come out with a short
// burst of distortion every 0.7 s). Rubber Band's own pitch control builds a resampler filter
// for every new ratio, allocating on the audio thread; its consistent-pitch mode does not, but
// has those bursts.
// //
// Parameter: "pitch", a frequency ratio 0.5..2. At exactly 1 the unit is bypassed: the signal
// passes bit for bit and the stretcher does not run. Leaving 1, the stretcher starts afresh;
// once it has output at the delay it needs, the wet signal comes in over kFadeSeconds (an
// equal-power cross-fade from the dry one), and going back to 1 fades it out the same way while
// the stretcher runs on. The fade is longer than the delay, so a beat in the delay's span is
// heard in the fading copy (at -3 dB or more) rather than lost. Other ratio changes go to the
// running stretcher directly.
//
// The output is read from the stretcher's output in a ring, as little behind as its uneven
// bursts allow: on leaving 1 a silent reader first measures them for about 186 ms; then the
// reader steers (at most 4.3 cents off, outside a dead band) to keep that margin when a ratio
// change moves the stretcher's own delay.
// Threads: as EffectUnit; latencyFrames() from any thread. All memory, the stretcher's
// included, is allocated in the constructor (Rubber Band's real-time mode does not allocate in
// process, reset or setTimeRatio; audio_alloc_test checks it).
#pragma once

#include "platform/dsp/EffectUnit.h"

#include <atomic>
#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}

namespace qv {

class BurstSteeredShifter final : public EffectUnit {
 public:
  enum Param { kPitch = 0 };
  static constexpr double kFadeSeconds = 0.14;

  BurstSteeredShifter(int sampleRate, int maxBlockFrames);
  ~BurstSteeredShifter() override;

  const char* kind() const override { return "pitchshift-burst-steered"; }
  std::span<const EffectParamInfo> parameters() const override;
  void process_rt(float* stereo, int frames) override;
  void clear_rt() override;

  // Audio thread (or a test between blocks): the stretcher is idle and the signal passes.
  bool bypassed() const { return state_ == State::Bypass; }
  // Blocks in which the reader had to slow down for want of output (0 in steady use).
  int underruns() const { return underruns_; }
  // Any thread: how far the wet signal trails the dry one now, in frames (0 while bypassed).
  double latencyFrames() const override { return latency_.load(std::memory_order_relaxed); }

 private:
  enum class State { Bypass, Priming, Measuring, Running };

  void restart_rt(float ratio);
  // Shifting up: reads the input stretch_ times faster into inL_/inR_; returns the frames made.
  int readInput_rt(const float* stereo, int frames);
  void feed_rt(const float* stereo, int frames);
  // Records the ring's fill beyond a block's read; returns the least over the window.
  double noteFill_rt(int frames);
  void read_rt(int frames);
  void mix_rt(float* stereo, int frames);

  std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
  int maxBlock_;
  int fadeFrames_;
  std::vector<float> inL_, inR_, outL_, outR_;  // deinterleaved scratch, a block and a chunk
  std::vector<float> ring_;                     // stretcher output, stereo, kRingFrames
  std::vector<float> wet_;                      // the block read from the ring
  long long ringEnd_ = 0;  // output frames taken from the stretcher since the restart
  double readPos_ = 0;     // output frame the reader is at (fractional)
  long long fed_ = 0;      // input frames fed since the restart
  int startDelay_ = 0;     // the stretcher's, at the restart ratio, in output frames
  double stretch_ = 1.0;   // the time ratio the stretcher runs at
  bool up_ = false;        // primed for shifting up: the input is read faster before stretching
  double readRate_ = 1.0;  // ring frames per output frame, before steering
  std::vector<float> pre_;  // shifting up: input not yet read, one frame of history before it
  int preFrames_ = 0;
  double prePos_ = 1.0;
  double ringInput_ = 0;   // the input frame the ring's end stands for
  // The fill beyond a block's read, per block, a ring over the blocks of about 186 ms (at
  // least two) of which the ring's low-water mark is taken.
  std::vector<double> fills_;
  int window_ = 2;
  int windowCount_ = 0, windowPos_ = 0;
  State state_ = State::Bypass;
  float ratio_ = 1.0f;
  float gain_ = 0.0f;  // the wet signal's share, 0..1 along the cross-fade
  int underruns_ = 0;
  std::atomic<double> latency_{0.0};
};

}  // namespace qv
