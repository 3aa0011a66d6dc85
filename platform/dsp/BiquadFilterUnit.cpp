#include "platform/dsp/BiquadFilterUnit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {
namespace {

constexpr EffectParamInfo kLowPassParams[] = {
    {"cutoff", 10.0f, 22000.0f, 5000.0f},
    {"resonance", 0.0f, 3.0f, 0.0f},
};
constexpr EffectParamInfo kHighPassParams[] = {
    {"cutoff", 10.0f, 22000.0f, 5000.0f},
    {"resonance", 0.0f, 3.0f, 0.0f},
};
constexpr int kSubBlock = 32;

}  // namespace

BiquadFilterUnit::BiquadFilterUnit(Mode mode, int sampleRate) : mode_(mode), sampleRate_(sampleRate) {
  initTargets();
  cutoff_ = target_[kCutoff];
  resonance_ = target_[kResonance];
  computeCoefficients(cutoff_, resonance_);
}

const char* BiquadFilterUnit::kind() const { return mode_ == Mode::LowPass ? "lowpass" : "highpass"; }

std::span<const EffectParamInfo> BiquadFilterUnit::parameters() const {
  if (mode_ == Mode::LowPass) return kLowPassParams;
  return kHighPassParams;
}

double BiquadFilterUnit::qForResonance(double resonance) {
  return std::numbers::sqrt2 / 2.0 * std::exp2(std::clamp(resonance, 0.0, 3.0));
}

void BiquadFilterUnit::computeCoefficients(double cutoff, double resonance) {
  const double f = std::clamp(cutoff, 10.0, 0.45 * sampleRate_);
  const double w0 = 2.0 * std::numbers::pi * f / sampleRate_;
  const double cosw = std::cos(w0);
  const double alpha = std::sin(w0) / (2.0 * qForResonance(resonance));
  const double a0 = 1.0 + alpha;
  if (mode_ == Mode::LowPass) {
    b0_ = (1.0 - cosw) / 2.0 / a0;
    b1_ = (1.0 - cosw) / a0;
  } else {
    b0_ = (1.0 + cosw) / 2.0 / a0;
    b1_ = -(1.0 + cosw) / a0;
  }
  b2_ = b0_;
  a1_ = -2.0 * cosw / a0;
  a2_ = (1.0 - alpha) / a0;
}

void BiquadFilterUnit::process_rt(float* stereo, int frames) {
  const double toCut = std::clamp(double(target_[kCutoff]), 10.0, 22000.0);
  const double toRes = std::clamp(double(target_[kResonance]), 0.0, 3.0);
  const bool moving = toCut != cutoff_ || toRes != resonance_;
  const double fromLog = std::log(cutoff_);
  const double toLog = std::log(toCut);
  const double fromRes = resonance_;
  // Held coefficients filter the whole block in one pass; a glide recomputes them every
  // kSubBlock frames. Both channels run in the same loop: two independent recurrences that
  // the processor overlaps, where one channel after the other would wait on each step.
  const int span = moving ? kSubBlock : frames;
  double z1l = z1_[0], z2l = z2_[0], z1r = z1_[1], z2r = z2_[1];
  for (int start = 0; start < frames; start += span) {
    const int n = std::min(span, frames - start);
    if (moving) {
      // Gliding in log frequency sounds even across the range and keeps each step small,
      // so a sweep from the XY pad never jumps audibly.
      const double t = double(start + n) / double(frames);
      computeCoefficients(std::exp(fromLog + (toLog - fromLog) * t), fromRes + (toRes - fromRes) * t);
    }
    const double b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_;
    float* p = stereo + start * 2;
    for (int i = 0; i < n; ++i) {
      const double xl = p[i * 2];
      const double xr = p[i * 2 + 1];
      const double yl = b0 * xl + z1l;
      const double yr = b0 * xr + z1r;
      z1l = b1 * xl - a1 * yl + z2l;
      z1r = b1 * xr - a1 * yr + z2r;
      z2l = b2 * xl - a2 * yl;
      z2r = b2 * xr - a2 * yr;
      p[i * 2] = float(yl);
      p[i * 2 + 1] = float(yr);
    }
  }
  z1_[0] = z1l;
  z2_[0] = z2l;
  z1_[1] = z1r;
  z2_[1] = z2r;
  cutoff_ = toCut;
  resonance_ = toRes;
}

void BiquadFilterUnit::clear_rt() {
  for (int ch = 0; ch < 2; ++ch) z1_[ch] = z2_[ch] = 0.0;
}

}  // namespace qv
