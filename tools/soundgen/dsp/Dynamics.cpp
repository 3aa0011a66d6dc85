/*
 * Per-frame bus compression and a crossed stereo delay. Both objects carry state from one frame to
 * the next, so frames must be fed in order and each stream needs its own instance.
 */
#include "tools/soundgen/dsp/Dynamics.h"

#include "tools/soundgen/dsp/StereoBuffer.h"

#include <algorithm>

namespace qv::soundgen {

// A ratio below 1 is raised to 1, which means no compression, so the gain change can never turn
// into a boost above the threshold.
Compressor::Compressor(float thresholdDb, float ratio, float attack, float release, float makeupDb)
    : threshold_(thresholdDb),
      ratio_(std::max(1.0f, ratio)),
      attackCoef_(static_cast<float>(std::exp(-1.0 / (std::max(1e-4f, attack) * kSampleRate)))),
      releaseCoef_(static_cast<float>(std::exp(-1.0 / (std::max(1e-3f, release) * kSampleRate)))),
      makeup_(dbToGain(makeupDb)) {}

void Compressor::process(float& l, float& r) {
  const float level = std::max(std::fabs(l), std::fabs(r));
  const float levelDb = level > 1e-6f ? 20.0f * std::log10(level) : -120.0f;
  // Peak detector in the log domain: attack when rising, release when falling.
  const float coef = levelDb > envelopeDb_ ? attackCoef_ : releaseCoef_;
  envelopeDb_ = levelDb + (envelopeDb_ - levelDb) * coef;
  float gainDb = 0.0f;
  if (envelopeDb_ > threshold_) {
    // With threshold -18, ratio 4 and envelope -6 this gives -12 * 0.75 = -9 dB, so the level
    // comes out at -15 dB before makeup.
    gainDb = (threshold_ - envelopeDb_) * (1.0f - 1.0f / ratio_);
  }
  const float g = dbToGain(gainDb) * makeup_;
  l *= g;
  r *= g;
}

PingPongDelay::PingPongDelay(long delayFrames, float feedback, float toneHz)
    : lineL_(static_cast<size_t>(std::max(1L, delayFrames)), 0.0f),
      lineR_(static_cast<size_t>(std::max(1L, delayFrames)), 0.0f),
      feedback_(feedback),
      toneCoef_(static_cast<float>(1.0 - std::exp(-2.0 * kPi * toneHz / kSampleRate))) {}

void PingPongDelay::process(float inL, float inR, float& outL, float& outR) {
  const float dl = lineL_[pos_];
  const float dr = lineR_[pos_];
  // Each repeat is darker than the last, like a tape echo; the sides cross over to bounce.
  toneL_ += toneCoef_ * (dl - toneL_);
  toneR_ += toneCoef_ * (dr - toneR_);
  // The input enters only the left line, as mono. With 100 delay frames an impulse sounds left at
  // frame 100, right at 200 and left again at 300.
  lineL_[pos_] = (inL + inR) * 0.5f + toneR_ * feedback_;
  lineR_[pos_] = toneL_ * feedback_;
  if (++pos_ == lineL_.size()) {
    pos_ = 0;
  }
  outL = dl;
  outR = dr;
}

}  // namespace qv::soundgen
