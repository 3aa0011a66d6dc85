// The pitch shifter the mix had before the Rubber Band one, kept for the benchmark's comparison
// (bench/dsp/ShifterBench.cpp). Changes pitch without changing tempo. SoundTouch (sequence 10 ms, seek window
// 5 ms, overlap 2 ms, quick seek, no anti-alias filter) changes the tempo by 1 / ratio, and our
// own 4-point resampler restores the tempo and moves the pitch. Shifting up, the resampler
// reads SoundTouch's stretched output ratio times faster; shifting down, it first slows the
// input by the ratio and SoundTouch shortens that. Either way SoundTouch always sees the order
// in which it buffers least: a tempo above 1 makes it hold a whole extra skip of input, which
// taken after the resampler cost about 5 ms more at ratio 0.75 and 13 ms at 0.5.
// The output is read a fixed delay behind the input, worked out from SoundTouch's sequence
// lengths so that it is the least delay at which its uneven chunks never leave the reader
// short: about 12.5 ms at 44.1 kHz, whatever the block size (`latencyFrames()`).
// SoundTouch's own pitch and rate controls are never used: changing them recomputes a filter
// with heap allocations, which must not happen on the audio thread. Changing its tempo does not.
// Parameter: "pitch", a frequency ratio 0.5..2. At exactly 1 the unit is bypassed and adds no
// latency; entering and leaving the bypass cross-fades over one block (entering waits until the
// shifter has output to fade to, so there is no gap). Crossing 1 without stopping there goes
// through the bypass the same way, as the two directions prime SoundTouch differently.
// Threads: as EffectUnit. All buffers, SoundTouch's included, are grown in the constructor.
#pragma once

#include "platform/dsp/EffectUnit.h"

#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace qv {

class SoundTouchShifter final : public EffectUnit {
 public:
  enum Param { kPitch = 0 };

  SoundTouchShifter(int sampleRate, int maxBlockFrames);
  ~SoundTouchShifter() override;

  const char* kind() const override { return "pitchshift"; }
  std::span<const EffectParamInfo> parameters() const override;
  void process_rt(float* stereo, int frames) override;
  void clear_rt() override;

  bool bypassed() const { return state_ == State::Bypass; }
  // Blocks in which the shifter had less output than the reader wanted at its delay and had to
  // slow down (0 in steady use and across ratio changes).
  int underruns() const { return underruns_; }
  // The delay the reader keeps behind the input at a ratio, in frames (0 at 1), and the one
  // the unit adds now (0 while bypassed).
  double latencyFrames(float ratio) const;
  double latencyFrames() const { return bypassed() ? 0.0 : latencyFrames(ratio_); }

 private:
  enum class State { Bypass, Entering, Active };

  // Slows the input by ratio_ into slowed_ (shifting down only), keeping history in pre_.
  int slowInput_rt(const float* stereo, int frames);
  // Moves what SoundTouch has ready into stretched_.
  void pull_rt();
  // Reads frames of output from stretched_ into wet_ at `step`; false if it had to slow down.
  bool resample_rt(int frames, double step);
  void restart_rt(float ratio);
  void crossfade_rt(float* stereo, int frames, bool toWet) const;

  std::unique_ptr<soundtouch::SoundTouch> st_;
  std::vector<float> wet_;
  std::vector<float> stretched_;  // stereo frames from SoundTouch not yet read
  std::vector<float> pre_;        // shifting down: input not yet slowed, one frame of history
  std::vector<float> slowed_;
  int stretchedCapacity_;
  int stretchedFrames_ = 0;
  int preFrames_ = 0;
  double prePos_ = 1.0;
  double readPos_ = 1.0;  // in stretched_, with one frame of history before it
  int maxBlock_;
  // SoundTouch's lengths in frames: sequence, seek window, overlap.
  int seq_ = 0, seek_ = 0, overlap_ = 0;
  State state_ = State::Bypass;
  bool down_ = false;      // the direction SoundTouch was primed for
  float ratio_ = 1.0f;
  double inFrames_ = 0;    // input since the restart, on SoundTouch's input clock
  double lag_ = 0;         // the delay the reader keeps now, in output frames
  int underruns_ = 0;
};

}  // namespace qv
