#include "platform/dsp/LoudnessMatch.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

constexpr double kFollowSeconds = 0.4, kGlideSeconds = 0.2;
constexpr double kSilent = 1e-7;  // -70 dBFS mean power
constexpr double kMinGain = 0.25, kMaxGain = 4.0;  // -12..+12 dB

constexpr double kWeightHz = 150.0;

}  // namespace

LoudnessMatch::LoudnessMatch(int sampleRate)
    : sampleRate_(double(sampleRate)), weightCoef_(1.0 / (1.0 + 2.0 * 3.141592653589793 * kWeightHz / sampleRate)) {}

double LoudnessMatch::weightedPower_rt(const float* stereo, int frames, Weighting& w) const {
  // Silence through a filter at rest gives silence: nothing to run. The filter's decay after
  // sound stops would end on the smallest denormal for good; below 1e-30 (a power of 1e-60)
  // it is taken as rest.
  if (std::all_of(stereo, stereo + size_t(frames > 0 ? frames : 0) * 2, [](float v) { return v == 0.0f; })) {
    bool rest = true;
    for (int ch = 0; ch < 2; ++ch) rest = rest && w.x[ch] == 0.0 && std::fabs(w.y[ch]) < 1e-30;
    if (rest) {
      w = Weighting{};
      return 0.0;
    }
  }
  double sum = 0.0;
  for (int i = 0; i < frames; ++i) {
    for (int ch = 0; ch < 2; ++ch) {
      const double x = stereo[i * 2 + ch];
      w.y[ch] = weightCoef_ * (w.y[ch] + x - w.x[ch]);
      w.x[ch] = x;
      sum += w.y[ch] * w.y[ch];
    }
  }
  return frames > 0 ? sum / double(frames * 2) : 0.0;
}

void LoudnessMatch::measureInput_rt(const float* stereo, int frames) {
  blockIn_ = weightedPower_rt(stereo, frames, inWeight_);
}

void LoudnessMatch::apply_rt(float* stereo, int frames) {
  if (frames <= 0) return;
  const double follow = 1.0 - std::exp(-double(frames) / (kFollowSeconds * sampleRate_));
  const double glide = 1.0 - std::exp(-double(frames) / (kGlideSeconds * sampleRate_));
  float target = gain_;
  if (blockIn_ > kSilent) {
    // Both powers are followed only while there is input, so a silence does not pull either.
    inPower_ += (blockIn_ - inPower_) * follow;
    outPower_ += (weightedPower_rt(stereo, frames, outWeight_) - outPower_) * follow;
    if (inPower_ > kSilent && outPower_ > kSilent)
      target = float(std::clamp(std::sqrt(inPower_ / outPower_), kMinGain, kMaxGain));
  }
  const float from = gain_;
  gain_ += float((double(target) - double(gain_)) * glide);
  if (from == 1.0f && gain_ == 1.0f) return;
  const float step = (gain_ - from) / float(frames);
  float g = from;
  for (int i = 0; i < frames; ++i) {
    g += step;
    stereo[i * 2] *= g;
    stereo[i * 2 + 1] *= g;
  }
}

void LoudnessMatch::clear_rt() {
  inPower_ = outPower_ = blockIn_ = 0.0;
  inWeight_ = outWeight_ = Weighting{};
  gain_ = 1.0f;
}

}  // namespace qv
