/*
 * Adds reverberation to interleaved stereo in place. The two inputs are averaged to mono, which
 * feeds a ring read by fixed taps for the early reflections and, scaled down, parallel combs
 * followed by all-passes in series for the late tail. The constructor sizes these lines for the
 * sample rate before updateDecay derives the comb feedback from their lengths. process_rt reads
 * the targets once per block and ramps gains and damping towards them.
 */
#include "platform/audio/ReverbUnit.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

constexpr EffectParamInfo kParams[] = {
    {"room", -10000.0f, 2000.0f, 0.0f},   {"reflections", -10000.0f, 2000.0f, 0.0f},
    {"reverb", -10000.0f, 2000.0f, 0.0f}, {"dry", -10000.0f, 2000.0f, 0.0f},
    {"decayTime", 0.1f, 20.0f, 1.5f},     {"damping", 0.0f, 1.0f, 0.5f},
};

// Freeverb's tunings at 44.1 kHz; the right channel is spread by 23 samples so the two tails
// decorrelate into a wide image.
constexpr int kCombTuning[ReverbUnit::kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassTuning[ReverbUnit::kAllPasses] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kTapMs[2][ReverbUnit::kTaps] = {{7.1f, 11.3f, 17.9f, 23.5f, 31.7f, 41.3f},
                                                {8.9f, 13.7f, 19.3f, 29.1f, 37.3f, 43.9f}};
constexpr float kInputGain = 0.015f;
constexpr float kLateScale = 3.0f;

// Integer division rounds down: 1116 samples become 1214 at 48000 Hz. The minimum of 1 keeps a
// line from being empty, since process_rt indexes it before testing for the wrap.
int scaled(int samplesAt44k, int rate) { return std::max(1, samplesAt44k * rate / 44100); }

}  // namespace

ReverbUnit::ReverbUnit(int sampleRate) : sampleRate_(sampleRate) {
  initTargets();
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < kCombs; ++i)
      combs_[ch][i].buffer.assign(size_t(scaled(kCombTuning[i] + ch * kStereoSpread, sampleRate)), 0.0f);
    for (int i = 0; i < kAllPasses; ++i) {
      allPasses_[ch][i].buffer.assign(size_t(scaled(kAllPassTuning[i] + ch * kStereoSpread, sampleRate)),
                                      0.0f);
      allPasses_[ch][i].feedback = 0.5f;
    }
    for (int t = 0; t < kTaps; ++t) tapDelay_[ch][t] = int(kTapMs[ch][t] * sampleRate / 1000.0f);
  }
  for (int t = 0; t < kTaps; ++t) tapGain_[t] = 0.7f * std::pow(0.8f, float(t));
  early_.assign(size_t(sampleRate / 20 + 1), 0.0f);  // 50 ms covers the longest tap
  for (int g = 0; g < 4; ++g) gains_[g] = gainForMillibels(target_[g]);
  damping_ = target_[kDamping];
  updateDecay(target_[kDecayTime]);
}

std::span<const EffectParamInfo> ReverbUnit::parameters() const { return kParams; }

// Hundredths of a decibel to linear gain: -2000 gives 0.1 and 2000 gives 10. The bottom of the
// range is cut to true silence instead of 0.00001.
float ReverbUnit::gainForMillibels(float mB) {
  if (mB <= -10000.0f) return 0.0f;
  return std::pow(10.0f, std::min(mB, 2000.0f) / 2000.0f);
}

void ReverbUnit::updateDecay(float decayTime) {
  decayTime = std::clamp(decayTime, 0.1f, 20.0f);
  if (decayTime == decayTime_) return;
  decayTime_ = decayTime;
  // Each comb loses 60 dB over decayTime: per pass through a line of L samples the gain is
  // 10^(-3 L / (T fs)).
  for (int ch = 0; ch < 2; ++ch)
    for (Line& comb : combs_[ch])
      comb.feedback = std::pow(10.0f, -3.0f * float(comb.buffer.size()) / (decayTime * float(sampleRate_)));
}

void ReverbUnit::process_rt(float* stereo, int frames) {
  updateDecay(target_[kDecayTime]);
  float to[4];
  float step[4];
  for (int g = 0; g < 4; ++g) {
    to[g] = gainForMillibels(target_[g]);
    step[g] = (to[g] - gains_[g]) / float(frames);
  }
  const float damp = std::clamp(target_[kDamping], 0.0f, 1.0f);
  const float dampStep = (damp - damping_) / float(frames);
  const int earlySize = int(early_.size());
  for (int i = 0; i < frames; ++i) {
    for (int g = 0; g < 4; ++g) gains_[g] += step[g];
    damping_ += dampStep;
    const float inL = stereo[i * 2];
    const float inR = stereo[i * 2 + 1];
    const float mono = (inL + inR) * 0.5f;
    early_[size_t(earlyPos_)] = mono;
    for (int ch = 0; ch < 2; ++ch) {
      float er = 0.0f;
      for (int t = 0; t < kTaps; ++t) {
        int at = earlyPos_ - tapDelay_[ch][t];
        if (at < 0) at += earlySize;
        er += early_[size_t(at)] * tapGain_[t];
      }
      const float input = mono * kInputGain;
      float late = 0.0f;
      for (Line& comb : combs_[ch]) {
        float& cell = comb.buffer[size_t(comb.pos)];
        const float out = cell;
        // One-pole low-pass in the feedback path: damping 0 passes the sample unchanged, 0.5
        // averages it with the previous result, so highs die away sooner than lows.
        comb.store = out * (1.0f - damping_) + comb.store * damping_;
        cell = input + comb.store * comb.feedback;
        if (++comb.pos == int(comb.buffer.size())) comb.pos = 0;
        late += out;
      }
      for (Line& ap : allPasses_[ch]) {
        float& cell = ap.buffer[size_t(ap.pos)];
        const float buffered = cell;
        // The cell needs the incoming value, so it is written before late becomes this stage's
        // output.
        cell = late + buffered * ap.feedback;
        late = buffered - late;
        if (++ap.pos == int(ap.buffer.size())) ap.pos = 0;
      }
      const float dry = ch == 0 ? inL : inR;
      stereo[i * 2 + ch] = gains_[3] * dry + gains_[0] * (gains_[1] * er + gains_[2] * late * kLateScale);
    }
    if (++earlyPos_ == earlySize) earlyPos_ = 0;
  }
  // Landing on the exact targets stops rounding in the summed steps from carrying into the next
  // block.
  for (int g = 0; g < 4; ++g) gains_[g] = to[g];
  damping_ = damp;
}

// Positions can stay where they are, as a silent line sounds the same from any of them.
void ReverbUnit::clear_rt() {
  for (auto& side : combs_) {
    for (Line& l : side) {
      std::fill(l.buffer.begin(), l.buffer.end(), 0.0f);
      l.store = 0.0f;
    }
  }
  for (auto& side : allPasses_) {
    for (Line& l : side) std::fill(l.buffer.begin(), l.buffer.end(), 0.0f);
  }
  std::fill(early_.begin(), early_.end(), 0.0f);
}

}  // namespace qv
