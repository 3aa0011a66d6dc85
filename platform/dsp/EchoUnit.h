// Echo: a feedback delay line per channel. Parameters: "delay" in ms (0..5000; the 5 s line is
// allocated up front), "decay" 0..1 (the level of each repeat relative to the one before),
// "wet" and "dry" 0..1. Output = dry * in + wet * delayed; the line takes in + decay * delayed,
// so an impulse comes back wet, wet*decay, wet*decay^2, ... at multiples of the delay.
// Delay changes glide across the block (read position interpolated linearly).
// Threads: as EffectUnit.
#pragma once

#include "platform/dsp/EffectUnit.h"

#include <vector>

namespace qv {

class EchoUnit final : public EffectUnit {
 public:
  enum Param { kDelay = 0, kDecay = 1, kWet = 2, kDry = 3 };
  static constexpr float kMaxDelayMs = 5000.0f;

  explicit EchoUnit(int sampleRate);

  const char* kind() const override { return "echo"; }
  std::span<const EffectParamInfo> parameters() const override;
  void process_rt(float* stereo, int frames) override;
  void clear_rt() override;

 private:
  double sampleRate_;
  std::vector<float> line_;  // interleaved stereo
  int lineFrames_;
  int write_ = 0;
  double delayFrames_;
  float decay_, wet_, dry_;
};

}  // namespace qv
