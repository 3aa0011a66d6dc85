// Pitch shifter: changes pitch without changing tempo. SoundTouch, in its low-latency settings
// (sequence 10 ms, seek window 5 ms, overlap 2 ms, quick seek, no anti-alias filter: about
// 12 ms of latency; with the cushion that keeps the output steady, about 23 ms in all at
// 44.1 kHz and 256-frame blocks), stretches the tempo by 1 / ratio; our own 4-point resampler then reads the
// stretched stream ratio times faster, which restores the tempo and moves the pitch.
// SoundTouch's own pitch and rate controls are never used: changing them recomputes a filter
// with heap allocations, which must not happen on the audio thread. Changing its tempo does not.
// Parameter: "pitch", a frequency ratio 0.5..2. At exactly 1 the unit is bypassed and adds no
// latency; entering and leaving the bypass cross-fades over one block (entering waits until the
// shifter has output to fade to, so there is no gap).
// Threads: as EffectUnit. All buffers, SoundTouch's included, are grown in the constructor.
#pragma once

#include "platform/audio/EffectUnit.h"

#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace qv {

class PitchShiftUnit final : public EffectUnit {
 public:
  enum Param { kPitch = 0 };

  PitchShiftUnit(int sampleRate, int maxBlockFrames);
  ~PitchShiftUnit() override;

  const char* kind() const override { return "pitchshift"; }
  std::span<const EffectParamInfo> parameters() const override;
  void process_rt(float* stereo, int frames) override;

  bool bypassed() const { return state_ == State::Bypass; }
  // Blocks in which the shifter had less output than asked for (0 in steady use).
  int underruns() const { return underruns_; }

 private:
  enum class State { Bypass, Entering, Active };

  // Moves what SoundTouch has ready into stretched_.
  void pull_rt();
  // Resamples frames of output from stretched_ into wet_ at step ratio_; false on underrun.
  bool resample_rt(int frames);

  std::unique_ptr<soundtouch::SoundTouch> st_;
  std::vector<float> wet_;
  std::vector<float> stretched_;  // stereo frames from SoundTouch not yet read
  int stretchedCapacity_;
  int stretchedFrames_ = 0;
  double readPos_ = 1.0;  // in stretched_, with one frame of history before it
  int maxBlock_;
  int cushion_;
  State state_ = State::Bypass;
  float ratio_ = 1.0f;
  int underruns_ = 0;
};

}  // namespace qv
