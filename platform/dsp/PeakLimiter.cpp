#include "platform/dsp/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace qv::audio {

// The points between samples are read 0.05 dB high: a 4x reading can fall up to an eighth of a
// sample beside the real crest, and this keeps a meter's 4x reading of the output at or below
// the ceiling as well.
constexpr float kInterpolatedMargin = 1.006f;

PeakLimiter::PeakLimiter(int sampleRate, Detection detection)
    : delay_(std::max(1, int(std::lround(kLookAheadSeconds * sampleRate)))),
      truePeak_(detection == Detection::TruePeak),
      lateFrames_(truePeak_ ? kInterpolationHalf : 0),
      window_(delay_ + 1),
      releaseCoef_(1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate))),
      minRise_(1.0 / double(sampleRate)),
      delayLine_(size_t(delay_ + lateFrames_) * 2, 0.0f),
      history_(size_t(2 * 2 * kHistory), 0.0f),
      minValue_(size_t(window_), 1.0f),
      minFrame_(size_t(window_), 0),
      average_(size_t(window_), 1.0),
      averageSum_(double(window_)),
      onesInARow_(window_) {
  // A Hann-windowed sinc over +-kInterpolationHalf frames, each phase scaled to unit gain at
  // DC so that a steady signal interpolates to itself.
  for (int p = 0; p < 3; ++p) {
    const double frac = double(p + 1) / 4.0;
    double sum = 0.0;
    for (int m = 0; m < kHistory; ++m) {
      // History frame m sits at m - (kInterpolationHalf - 1) relative to the frame; the point
      // at +frac.
      const double t = double(m - (kInterpolationHalf - 1)) - frac;
      const double sinc = std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
      const double window = 0.5 * (1.0 + std::cos(std::numbers::pi * t / double(kInterpolationHalf)));
      phases_[p][m] = float(sinc * window);
      sum += sinc * window;
    }
    for (float& w : phases_[p]) w = float(w / sum);
  }
  // The most a point between samples can be, for a history whose samples are at most 1.
  for (const auto& phase : phases_) {
    float reach = 0.0f;
    for (float w : phase) reach += std::fabs(w);
    interpolatedReach_ = std::max(interpolatedReach_, reach * kInterpolatedMargin * 1.001f);
  }
}

float PeakLimiter::truePeak_rt() const {
  float peak = 0.0f;
  for (int ch = 0; ch < 2; ++ch) {
    const float* h = history_.data() + size_t(ch) * 2 * kHistory + size_t(historyPos_);
    peak = std::max(peak, std::fabs(h[kInterpolationHalf - 1]));
    for (const auto& phase : phases_) {
      float y = 0.0f;
      for (int m = 0; m < kHistory; ++m) y += phase[m] * h[m];
      peak = std::max(peak, std::fabs(y) * kInterpolatedMargin);
    }
  }
  return peak;
}

float PeakLimiter::pushGain_rt(float required) {
  // Sliding minimum: drop the queued gain that has left the window, then those the new one
  // undercuts (the queue then holds at most window_ entries).
  if (minCount_ > 0 && minFrame_[size_t(minHead_)] <= frame_ - window_) {
    minHead_ = (minHead_ + 1) % window_;
    --minCount_;
  }
  while (minCount_ > 0) {
    const int back = (minHead_ + minCount_ - 1) % window_;
    if (minValue_[size_t(back)] < required) break;
    --minCount_;
  }
  const int slot = (minHead_ + minCount_) % window_;
  minValue_[size_t(slot)] = required;
  minFrame_[size_t(slot)] = frame_;
  ++minCount_;
  const double held = minValue_[size_t(minHead_)];
  ++frame_;

  // Falls at once and recovers along a 100 ms exponential; near the end the rise never gets
  // slower than the whole range per second, so the gain gets back to exactly 1 (and samples
  // pass unchanged again) within a few hundred milliseconds instead of creeping for ever.
  if (held < released_) {
    released_ = held;
  } else if (held > released_) {
    released_ = std::min(held, released_ + std::max((held - released_) * releaseCoef_, minRise_));
  }

  averageSum_ += released_ - average_[size_t(averagePos_)];
  average_[size_t(averagePos_)] = released_;
  onesInARow_ = released_ == 1.0 ? std::min(onesInARow_ + 1, window_) : 0;
  averagePos_ = (averagePos_ + 1) % window_;
  if (averagePos_ == 0) {
    // Sums of doubles drift; recounting once per window keeps a resting gain at exactly 1.
    averageSum_ = 0.0;
    for (double g : average_) averageSum_ += g;
  }
  const double g = averageSum_ / double(window_);
  return g >= 1.0 - 1e-9 ? 1.0f : float(g);
}

void PeakLimiter::process_rt(const float* in, float* out, int frames) {
  // A block whose samples, and the history before them, are too low for any point between
  // them to reach the ceiling needs no interpolation: every frame's required gain is 1.
  float loudest = 0.0f;
  if (truePeak_)
    for (float v : history_) loudest = std::max(loudest, std::fabs(v));
  for (int i = 0; i < frames * 2; ++i) loudest = std::max(loudest, std::fabs(in[i]));
  const bool belowCeiling = loudest * (truePeak_ ? interpolatedReach_ : 1.0f) <= kCeiling;
  if (belowCeiling && resting()) {
    passResting_rt(in, out, frames);
    return;
  }
  for (int i = 0; i < frames; ++i) {
    const float l = in[i * 2];
    const float r = in[i * 2 + 1];
    float peak = std::max(std::fabs(l), std::fabs(r));
    if (truePeak_) {
      // The newest frame joins the history; the frame kInterpolationHalf back now has all the
      // neighbours its in-between points need.
      history_[size_t(historyPos_)] = history_[size_t(historyPos_ + kHistory)] = l;
      history_[size_t(2 * kHistory + historyPos_)] = history_[size_t(3 * kHistory + historyPos_)] = r;
      historyPos_ = historyPos_ + 1 == kHistory ? 0 : historyPos_ + 1;
      peak = belowCeiling ? 0.0f : truePeak_rt();
    }
    const float required = peak > kCeiling ? kCeiling / peak : 1.0f;
    const float gain = pushGain_rt(required);
    float* slot = delayLine_.data() + size_t(delayPos_) * 2;
    const float dl = slot[0];
    const float dr = slot[1];
    slot[0] = l;
    slot[1] = r;
    delayPos_ = (delayPos_ + 1) % (delay_ + lateFrames_);
    if (gain == 1.0f) {
      out[i * 2] = dl;
      out[i * 2 + 1] = dr;
    } else {
      // The clamp only catches the rounding of a peak that lands a hair above the ceiling.
      out[i * 2] = std::clamp(dl * gain, -kCeiling, kCeiling);
      out[i * 2 + 1] = std::clamp(dr * gain, -kCeiling, kCeiling);
    }
    lastGain_ = gain;
  }
}

bool PeakLimiter::resting() const {
  return released_ == 1.0 && onesInARow_ == window_ && minCount_ == 1 && minValue_[size_t(minHead_)] == 1.0f &&
         averageSum_ / double(window_) >= 1.0 - 1e-9;
}

void PeakLimiter::passResting_rt(const float* in, float* out, int frames) {
  // What pushGain_rt does with a required gain of 1 at rest: the queue's one entry moves to
  // the newest frame, every average slot written is 1 again, and a pass over the window's
  // end recounts the sum to exactly window_. The samples only go through the delay.
  const int ring = delay_ + lateFrames_;
  for (int i = 0; i < frames; ++i) {
    const float l = in[i * 2];
    const float r = in[i * 2 + 1];
    if (truePeak_) {
      history_[size_t(historyPos_)] = history_[size_t(historyPos_ + kHistory)] = l;
      history_[size_t(2 * kHistory + historyPos_)] = history_[size_t(3 * kHistory + historyPos_)] = r;
      historyPos_ = historyPos_ + 1 == kHistory ? 0 : historyPos_ + 1;
    }
    float* slot = delayLine_.data() + size_t(delayPos_) * 2;
    out[i * 2] = slot[0];
    out[i * 2 + 1] = slot[1];
    slot[0] = l;
    slot[1] = r;
    delayPos_ = delayPos_ + 1 == ring ? 0 : delayPos_ + 1;
  }
  frame_ += frames;
  minFrame_[size_t(minHead_)] = frame_ - 1;
  if (averagePos_ + frames >= window_) averageSum_ = double(window_);
  averagePos_ = int((int64_t(averagePos_) + frames) % window_);
  lastGain_ = 1.0f;
}

}  // namespace qv::audio
