// Pitch shifter: changes pitch without changing tempo, on the whole stereo signal at once (both
// channels analysed together, so loops stay in phase with each other and the image stays).
// Rubber Band's R3 engine in real-time mode with its short window and no threads of its own
// stretches the time by the ratio; our own 4-point readers move the pitch around it. The input
// is read 0.67 frames a step (or ratio frames, below that) before the stretcher, so it gets 1.5
// times as many frames as there are and its delay, fixed in its frames, is 0.67 times as long
// in ours; the stretched signal is then read ratio / 0.67 frames a step. Rubber Band's own pitch
// control builds a resampler filter for every new ratio, allocating on the audio thread.
// bench/dsp/ShifterBench.cpp measures THD+N, clicks, delay and cost against the candidates.
//
// Parameter: "pitch", a frequency ratio 0.5..2. At exactly 1 the unit is bypassed: the signal
// passes bit for bit and the stretcher does not run. Leaving 1, the stretcher starts afresh;
// once it has output at the delay it needs, the wet signal comes in over kFadeSeconds (an
// equal-power cross-fade from the dry one), and going back to 1 fades it out the same way while
// the stretcher runs on. The fade is longer than the delay, so a beat in the delay's span is
// heard in the fading copy (at -3 dB or more) rather than lost. Other ratio changes go to the
// running stretcher directly.
//
// The output is read from the stretcher's output in a ring at a fixed delay on the input's
// clock: the stretcher hands out its output in uneven bursts, but it never trails its input by
// more than its start delay times (1 + 1 / ratio), so the reader keeps that far behind (36 to
// 46 ms across 0.75..1.25 at 44.1 kHz) and at a steady ratio reads at exactly the rate it is
// fed: the pitch never wavers. After a ratio change, which moves that delay, the reader steers
// to it (at most 4.3 cents off). Should the stretcher ever trail further, the reader slows for
// that block and keeps further behind from then on (underruns() counts it).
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

class PitchShiftUnit final : public EffectUnit {
 public:
  enum Param { kPitch = 0 };
  static constexpr double kFadeSeconds = 0.14;

  // When the stretcher is run through at both ends of the range (its first-use sizing): in the
  // constructor, or in prepare() once a ratio other than 1 is first asked for (the Mixer's
  // units: a session that never transposes never pays for it). Either way on the main thread
  // and before the audio thread can use it, so the output is the same.
  enum class Warmup { Now, BeforeFirstShift };
  PitchShiftUnit(int sampleRate, int maxBlockFrames, Warmup warmup = Warmup::Now);
  ~PitchShiftUnit() override;

  const char* kind() const override { return "pitchshift"; }
  std::span<const EffectParamInfo> parameters() const override;
  void process_rt(float* stereo, int frames) override;
  void clear_rt() override;
  // Main thread: warms the stretcher up before the first ratio other than 1 is sent.
  void prepare(int index, float value) override;

  // Audio thread (or a test between blocks): the stretcher is idle and the signal passes.
  bool bypassed() const { return state_ == State::Bypass; }
  // Blocks in which the reader had to slow down for want of output (0 in steady use).
  int underruns() const { return underruns_; }
  // Any thread: how far the wet signal trails the dry one now, in frames (0 while bypassed).
  double latencyFrames() const override { return latency_.load(std::memory_order_relaxed); }

 private:
  enum class State { Bypass, Priming, Running };

  void warmUp();
  void restart_rt(float ratio);
  void setStretch_rt(float ratio);
  // Reads the input preStep_ frames a step into inL_/inR_; returns the frames made.
  int readInput_rt(const float* stereo, int frames);
  void feed_rt(const float* stereo, int frames);
  // The ring frame the reader should be at for this block's first frame.
  double placeFor_rt(int frames) const;
  void read_rt(int frames);
  void mix_rt(float* stereo, int frames);

  std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
  bool warm_ = false;  // written on the main thread before a shifting ratio is sent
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
  double preStep_ = 1.0;   // input frames per stretcher input frame
  double readRate_ = 1.0;  // ring frames per output frame, before steering
  std::vector<float> pre_;  // input not yet read, one frame of history before it
  int preFrames_ = 0;
  double prePos_ = 1.0;
  double ringInput_ = 0;   // the input frame the ring's end stands for
  double lagFrames_ = 0;   // how far the reader trails the input, in stretcher input frames
  double lagSpare_ = 0;    // of which beyond what the stretcher needs
  State state_ = State::Bypass;
  float ratio_ = 1.0f;
  float gain_ = 0.0f;  // the wet signal's share, 0..1 along the cross-fade
  int underruns_ = 0;
  std::atomic<double> latency_{0.0};
};

}  // namespace qv
