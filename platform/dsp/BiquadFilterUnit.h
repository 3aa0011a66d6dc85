// Low-pass and high-pass filter units: one second-order section per channel, with the usual
// cookbook biquad's response, built as a state-variable filter in trapezoidal form (its state
// is the integrators' charge, so coefficients may change every sample without a tick).
// Parameters: "cutoff" in Hz and "resonance" 0..3, the range the XY pad drives.
//
// Resonance maps to the filter's quality factor as Q = 0.7071 * 2.732^(resonance / 3):
//   0 -> 0.707 (Butterworth: flat pass band, -3 dB at the cut-off),
//   3 -> 1.932, whose peak is +6 dB over the pass band (so the loudest resonance never
//   stands more than 6 dB out). "match" 0 or 1: 1 keeps the output as loud as the input
//   (LoudnessMatch), so a sweep changes the colour of the mix, not its level.
// Every Q > 0 gives a stable filter, so the whole range is safe.
// Cut-off is limited to 10 Hz .. 0.45 x the sample rate. Both glide to a new value, per sample,
// with a 5 ms time constant (cut-off in log frequency), so a sweep or a jump on the XY pad
// adds nothing above the signal; at rest the coefficients are held.
// Threads: as EffectUnit.
#pragma once

#include "platform/dsp/EffectUnit.h"
#include "platform/dsp/LoudnessMatch.h"

namespace qv {

class BiquadFilterUnit final : public EffectUnit {
 public:
  enum class Mode { LowPass, HighPass };
  enum Param { kCutoff = 0, kResonance = 1, kMatch = 2 };

  BiquadFilterUnit(Mode mode, int sampleRate);

  const char* kind() const override;
  std::span<const EffectParamInfo> parameters() const override;
  void process_rt(float* stereo, int frames) override;
  void clear_rt() override;

  // The quality factor for a resonance value (the mapping above).
  static double qForResonance(double resonance);

 private:
  void computeCoefficients(double logCutoff, double resonance);
  // True when both integrators of both channels hold exactly zero.
  bool atRest() const;

  Mode mode_;
  double sampleRate_;
  LoudnessMatch match_;
  double smoothing_;      // the per-sample glide coefficient
  double logCutoff_;      // where the glide is now
  double resonance_;
  double k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;  // 1/Q and the filter's gains at logCutoff_
  double ic1_[2]{};       // the two integrators' state, per channel
  double ic2_[2]{};
};

}  // namespace qv
