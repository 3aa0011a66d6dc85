/*
 * Mixes each sample with a copy read from a circular delay line at a moving distance behind the
 * write position. Each block ramps the parameters from current_ to the clamped targets, and a sine
 * oscillator shared by both channels moves the read position. The line stores the plain input, so
 * nothing feeds back.
 */
#include "platform/dsp/ChorusUnit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {
namespace {

// The order must match the Param enum, which indexes this table, the targets and the ramps.
constexpr EffectParamInfo kParams[] = {
    {"rate", 0.0f, 20.0f, 0.8f}, {"depth", 0.0f, 1.0f, 0.03f}, {"delay", 1.0f, 50.0f, 40.0f},
    {"wet", 0.0f, 1.0f, 0.5f},   {"dry", 0.0f, 1.0f, 0.5f},
};

// Built once, on the main thread by the first unit's constructor, so the audio thread only
// ever reads it.
const float* sineTable() {
  static const std::vector<float> table = [] {
    // The extra entry lets interpolation read sine[i + 1] at the last index.
    std::vector<float> t(ChorusUnit::kSineSize + 1);
    for (int i = 0; i <= ChorusUnit::kSineSize; ++i)
      t[size_t(i)] = float(std::sin(2.0 * std::numbers::pi * double(i) / ChorusUnit::kSineSize));
    return t;
  }();
  return table.data();
}

// sin(2 pi turns) for turns in [0, 2).
inline double lfoAt(const float* sine, double turns) {
  const double x = turns * ChorusUnit::kSineSize;
  const int whole = int(x);
  const float frac = float(x - double(whole));
  // The mask wraps the second turn and needs a power-of-two size: 1.1 turns give 4505, which
  // becomes 409.
  const int i = whole & (ChorusUnit::kSineSize - 1);
  return double(sine[i] + (sine[i + 1] - sine[i]) * frac);
}

}  // namespace

ChorusUnit::ChorusUnit(int sampleRate) : sampleRate_(sampleRate), sine_(sineTable()) {
  initTargets();
  // At 48000 Hz this is 4804 frames, enough for the longest swing, 2 x 50 ms = 4800.
  lineFrames_ = int(sampleRate_ / 10.0) + 4;
  line_.assign(size_t(lineFrames_) * 2, 0.0f);
  for (int p = 0; p < 5; ++p) current_[p] = target_[p];
}

std::span<const EffectParamInfo> ChorusUnit::parameters() const { return kParams; }

void ChorusUnit::process_rt(float* stereo, int frames) {
  float to[5];
  float step[5];
  for (int p = 0; p < 5; ++p) {
    to[p] = std::clamp(target_[p], kParams[p].minValue, kParams[p].maxValue);
    step[p] = (to[p] - current_[p]) / float(frames);
  }
  float v[5];
  std::copy_n(current_, 5, v);
  for (int i = 0; i < frames; ++i) {
    for (int p = 0; p < 5; ++p) v[p] += step[p];
    phase_ += v[kRate] / sampleRate_;
    if (phase_ >= 1.0) phase_ -= 1.0;
    // At 48000 Hz, 40 ms is 1920 frames; depth 0.03 swings it between 1862.4 and 1977.6.
    const double centre = v[kDelay] / 1000.0 * sampleRate_;
    for (int ch = 0; ch < 2; ++ch) {
      const double lfo = lfoAt(sine_, phase_ + 0.25 * ch);
      // depth 1 swings the delay between 0 and twice the centre; one frame is the floor.
      const double delay = std::clamp(centre * (1.0 + v[kDepth] * lfo), 1.0, double(lineFrames_ - 2));
      double readPos = double(write_) - delay;
      if (readPos < 0) readPos += lineFrames_;
      const int r0 = int(readPos);
      const int r1 = r0 + 1 == lineFrames_ ? 0 : r0 + 1;
      const float frac = float(readPos - r0);
      const float a = line_[size_t(r0) * 2 + size_t(ch)];
      const float b = line_[size_t(r1) * 2 + size_t(ch)];
      const float in = stereo[i * 2 + ch];
      line_[size_t(write_) * 2 + size_t(ch)] = in;
      stereo[i * 2 + ch] = v[kDry] * in + v[kWet] * (a + (b - a) * frac);
    }
    if (++write_ == lineFrames_) write_ = 0;
  }
  // Storing the targets, not v, keeps rounding from the ramp out of the next block.
  std::copy_n(to, 5, current_);
}

void ChorusUnit::clear_rt() { std::fill(line_.begin(), line_.end(), 0.0f); }

}  // namespace qv
