/*
 * Derives filter coefficients from a cutoff and runs the state-variable filter one sample at a
 * time. Setting a cutoff leaves the filter state alone, so it can move mid-note.
 */
#include "tools/soundgen/dsp/Svf.h"

#include "tools/soundgen/dsp/StereoBuffer.h"

#include <algorithm>
#include <cmath>

namespace qv::soundgen {

void Svf::set(double cutoffHz, double q) {
  // The upper limit, 19845 Hz, keeps the tangent's argument below a quarter turn, where it would
  // blow up.
  const double fc = std::clamp(cutoffHz, 10.0, 0.45 * kSampleRate);
  const double g = std::tan(kPi * fc / kSampleRate);
  const double k = 1.0 / std::max(q, 0.05);
  const double a1 = 1.0 / (1.0 + g * (g + k));
  k_ = static_cast<float>(k);
  a1_ = static_cast<float>(a1);
  a2_ = static_cast<float>(g * a1);
  a3_ = static_cast<float>(g * g * a1);
}

Svf::Out Svf::tick(float in) {
  const float v3 = in - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  return {v2, v1, in - k_ * v1 - v2};
}

void OnePole::set(double cutoffHz) {
  const double fc = std::clamp(cutoffHz, 1.0, 0.45 * kSampleRate);
  a_ = static_cast<float>(1.0 - std::exp(-2.0 * kPi * fc / kSampleRate));
}

}  // namespace qv::soundgen
