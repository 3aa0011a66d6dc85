// Chorus: a modulated delay per channel (the right channel's sine LFO a quarter turn ahead of
// the left). Parameters: "rate" 0..20 Hz (LFO speed), "depth" 0..1 (the swing, as a fraction of
// the delay), "delay" 1..50 ms (the centre delay), "wet" and "dry" 0..1.
// The 100 ms line is allocated up front; values ramp across the block.
// Threads: as EffectUnit.
#pragma once

#include "platform/dsp/EffectUnit.h"

#include <vector>

namespace qv {

class ChorusUnit final : public EffectUnit {
 public:
  // Entries per turn of the LFO's sine table (read with linear interpolation; the error is
  // below 3e-7 of the swing).
  static constexpr int kSineSize = 4096;

  enum Param { kRate = 0, kDepth, kDelay, kWet, kDry };

  explicit ChorusUnit(int sampleRate);

  const char* kind() const override { return "chorus"; }
  std::span<const EffectParamInfo> parameters() const override;
  void process_rt(float* stereo, int frames) override;
  void clear_rt() override;

 private:
  double sampleRate_;
  std::vector<float> line_;  // interleaved stereo
  int lineFrames_;
  int write_ = 0;
  double phase_ = 0.0;  // LFO phase in turns
  const float* sine_;   // one turn of sine, kSineSize + 1 entries (shared, made on first use)
  float current_[5];
};

}  // namespace qv
