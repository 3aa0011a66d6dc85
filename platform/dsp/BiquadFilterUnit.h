// Low-pass and high-pass filter units: one second-order section (the usual cookbook biquad) per
// channel. Parameters: "cutoff" in Hz and "resonance" 0..3, the range the XY pad drives.
//
// Resonance maps to the filter's quality factor as Q = 0.7071 * 2^resonance:
//   0 -> 0.707 (Butterworth: flat pass band, -3 dB at the cut-off),
//   1 -> 1.414 (+3 dB at the cut-off), 3 -> 5.66 (+15 dB).
// Every Q > 0 gives a stable filter, so the whole range is safe.
// Cut-off is limited to 10 Hz .. 0.45 x the sample rate. Both ramp across the block (the
// coefficients are recomputed every 32 frames along a log-frequency line).
// Threads: as EffectUnit.
#pragma once

#include "platform/dsp/EffectUnit.h"

namespace qv {

class BiquadFilterUnit final : public EffectUnit {
 public:
  enum class Mode { LowPass, HighPass };
  enum Param { kCutoff = 0, kResonance = 1 };

  BiquadFilterUnit(Mode mode, int sampleRate);

  const char* kind() const override;
  std::span<const EffectParamInfo> parameters() const override;
  void process_rt(float* stereo, int frames) override;
  void clear_rt() override;

  // The quality factor for a resonance value (the mapping above).
  static double qForResonance(double resonance);

 private:
  void computeCoefficients(double cutoff, double resonance);

  Mode mode_;
  double sampleRate_;
  double cutoff_;
  double resonance_;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_[2]{};
  double z2_[2]{};
};

}  // namespace qv
