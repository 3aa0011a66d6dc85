#include "platform/dsp/BiquadFilterUnit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {
namespace {

constexpr EffectParamInfo kLowPassParams[] = {
    {"cutoff", 10.0f, 22000.0f, 5000.0f},
    {"resonance", 0.0f, 3.0f, 0.0f},
    {"match", 0.0f, 1.0f, 0.0f},
};
constexpr EffectParamInfo kHighPassParams[] = {
    {"cutoff", 10.0f, 22000.0f, 5000.0f},
    {"resonance", 0.0f, 3.0f, 0.0f},
    {"match", 0.0f, 1.0f, 0.0f},
};
// The quality factor at resonance 3: a peak of exactly +6 dB over the pass band
// (Q / sqrt(1 - 1 / 4Q^2) = 2, Q^2 = 2 + sqrt 3).
const double kTopQ = std::sqrt(2.0 + std::sqrt(3.0));
constexpr double kGlideSeconds = 0.005;

}  // namespace

BiquadFilterUnit::BiquadFilterUnit(Mode mode, int sampleRate)
    : mode_(mode), sampleRate_(sampleRate), match_(sampleRate), smoothing_(1.0 - std::exp(-1.0 / (kGlideSeconds * sampleRate))) {
  initTargets();
  logCutoff_ = std::log(double(target_[kCutoff]));
  resonance_ = target_[kResonance];
  computeCoefficients(logCutoff_, resonance_);
}

const char* BiquadFilterUnit::kind() const { return mode_ == Mode::LowPass ? "lowpass" : "highpass"; }

std::span<const EffectParamInfo> BiquadFilterUnit::parameters() const {
  if (mode_ == Mode::LowPass) return kLowPassParams;
  return kHighPassParams;
}

double BiquadFilterUnit::qForResonance(double resonance) {
  const double q0 = std::numbers::sqrt2 / 2.0;
  return q0 * std::pow(kTopQ / q0, std::clamp(resonance, 0.0, 3.0) / 3.0);
}

void BiquadFilterUnit::computeCoefficients(double logCutoff, double resonance) {
  const double f = std::clamp(std::exp(logCutoff), 10.0, 0.45 * sampleRate_);
  const double g = std::tan(std::numbers::pi * f / sampleRate_);
  k_ = 1.0 / qForResonance(resonance);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void BiquadFilterUnit::process_rt(float* stereo, int frames) {
  const double toLog = std::log(std::clamp(double(target_[kCutoff]), 10.0, 22000.0));
  const double toRes = std::clamp(double(target_[kResonance]), 0.0, 3.0);
  const bool low = mode_ == Mode::LowPass;
  const bool match = target_[kMatch] >= 0.5f;
  if (match) match_.measureInput_rt(stereo, frames);
  // Silence into a filter at rest whose cut-off has landed comes out as silence: the block is
  // left as it is (a group the mix sends nothing through costs a scan).
  const bool silentIn = std::all_of(stereo, stereo + size_t(frames) * 2, [](float v) { return v == 0.0f; });
  if (silentIn && logCutoff_ == toLog && resonance_ == toRes && atRest()) {
    if (match) match_.apply_rt(stereo, frames);
    return;
  }
  double c1l = ic1_[0], c2l = ic2_[0], c1r = ic1_[1], c2r = ic2_[1];
  for (int i = 0; i < frames; ++i) {
    // Glide per sample while away from the target; once within a hair, land and hold.
    if (logCutoff_ != toLog || resonance_ != toRes) {
      logCutoff_ += (toLog - logCutoff_) * smoothing_;
      resonance_ += (toRes - resonance_) * smoothing_;
      if (std::fabs(toLog - logCutoff_) < 1e-6) logCutoff_ = toLog;
      if (std::fabs(toRes - resonance_) < 1e-6) resonance_ = toRes;
      computeCoefficients(logCutoff_, resonance_);
    }
    const double k = k_, a1 = a1_, a2 = a2_, a3 = a3_;
    // Both channels in the same loop: two independent recurrences the processor overlaps.
    const double xl = stereo[i * 2], xr = stereo[i * 2 + 1];
    const double v3l = xl - c2l, v3r = xr - c2r;
    const double v1l = a1 * c1l + a2 * v3l, v1r = a1 * c1r + a2 * v3r;
    const double v2l = c2l + a2 * c1l + a3 * v3l, v2r = c2r + a2 * c1r + a3 * v3r;
    c1l = 2.0 * v1l - c1l;
    c1r = 2.0 * v1r - c1r;
    c2l = 2.0 * v2l - c2l;
    c2r = 2.0 * v2r - c2r;
    stereo[i * 2] = float(low ? v2l : xl - k * v1l - v2l);
    stereo[i * 2 + 1] = float(low ? v2r : xr - k * v1r - v2r);
  }
  ic1_[0] = c1l;
  ic2_[0] = c2l;
  ic1_[1] = c1r;
  ic2_[1] = c2r;
  // After sound stops the state falls away without ever reaching zero; below 1e-15 (-300 dB)
  // it is zero.
  if (silentIn && std::max({std::fabs(c1l), std::fabs(c2l), std::fabs(c1r), std::fabs(c2r)}) < 1e-15)
    for (int ch = 0; ch < 2; ++ch) ic1_[ch] = ic2_[ch] = 0.0;
  if (match) match_.apply_rt(stereo, frames);
}

bool BiquadFilterUnit::atRest() const {
  return ic1_[0] == 0.0 && ic2_[0] == 0.0 && ic1_[1] == 0.0 && ic2_[1] == 0.0;
}

void BiquadFilterUnit::clear_rt() {
  for (int ch = 0; ch < 2; ++ch) ic1_[ch] = ic2_[ch] = 0.0;
  match_.clear_rt();
}

}  // namespace qv
