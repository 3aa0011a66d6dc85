#include "bench/dsp/BurstSteeredShifter.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {
namespace {

constexpr EffectParamInfo kParams[] = {
    {"pitch", 0.5f, 2.0f, 1.0f},
};

using Stretcher = RubberBand::RubberBandStretcher;
constexpr Stretcher::Options kOptions =
    Stretcher::OptionProcessRealTime | Stretcher::OptionThreadingNever | Stretcher::OptionEngineFiner |
    Stretcher::OptionWindowShort | Stretcher::OptionChannelsTogether;

constexpr int kRingFrames = 16384;  // a power of two, far more than the reader ever trails
constexpr int kChunk = 1024;        // frames taken from the stretcher per retrieve
// The stretcher hands out its output in bursts of up to a thousand frames. The reader steers
// so that the least the ring holds beyond the frames a block reads, over the last 186 ms,
// stays between kSlackFrames and that plus twice the dead band: as little delay as
// never leaves a block short. (The stretcher's output does not keep exact pace with its input
// at every ratio: at 1.25 it gives 511.5 frames for 512, so the reader must follow.)
constexpr int kSlackFrames = 64;
constexpr int kStartSlack = 768;  // while the bursts are being measured
// Steering: none while that low-water mark is within the dead band of its target (so a steady
// ratio reads at exactly the rate it is fed); outside it, at most 4.3 cents off, reached 64
// frames beyond the band.
constexpr double kDeadBand = 64.0, kSteerMax = 0.0025, kSteer = kSteerMax / 64.0;

inline float catmullRom(float xm1, float x0, float x1, float x2, float t) {
  const float c1 = 0.5f * (x1 - xm1);
  const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
  const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

}  // namespace

BurstSteeredShifter::BurstSteeredShifter(int sampleRate, int maxBlockFrames)
    : stretcher_(std::make_unique<Stretcher>(size_t(sampleRate), 2, kOptions, 1.0, 1.0)),
      maxBlock_(maxBlockFrames),
      fadeFrames_(std::max(1, int(std::lround(kFadeSeconds * sampleRate)))),
      inL_(size_t(2 * maxBlockFrames + 8)),
      inR_(size_t(2 * maxBlockFrames + 8)),
      outL_(size_t(kChunk)),
      outR_(size_t(kChunk)),
      ring_(size_t(kRingFrames) * 2, 0.0f),
      wet_(size_t(maxBlockFrames) * 2, 0.0f) {
  initTargets();
  pre_.assign(size_t(maxBlockFrames + 8) * 2, 0.0f);
  window_ = std::max(2, (8192 + maxBlockFrames - 1) / maxBlockFrames);
  fills_.assign(size_t(window_), 0.0);
  // Shifting up, the input is first read faster: a block makes fewer frames for the
  // stretcher, or up to twice as many once the ratio has gone down to 0.5 since.
  stretcher_->setMaxProcessSize(inL_.size());
  // Run audio through at both ends of the range so that everything the stretcher sizes on
  // first use is sized here, on the main thread. Only its time ratio is ever changed after
  // this: its pitch control makes a new resampler filter (allocating) for every new ratio.
  std::fill(inL_.begin(), inL_.end(), 0.0f);
  std::fill(inR_.begin(), inR_.end(), 0.0f);
  const float* in[2] = {inL_.data(), inR_.data()};
  float* out[2] = {outL_.data(), outR_.data()};
  for (double ratio : {0.5, 2.0, 1.0}) {
    stretcher_->setTimeRatio(ratio);
    for (int done = 0; done < 8192; done += maxBlockFrames) {
      stretcher_->process(in, size_t(maxBlockFrames), false);
      for (int avail = stretcher_->available(); avail > 0; avail = stretcher_->available())
        stretcher_->retrieve(out, size_t(std::min(avail, kChunk)));
    }
  }
  stretcher_->reset();
}

BurstSteeredShifter::~BurstSteeredShifter() = default;

std::span<const EffectParamInfo> BurstSteeredShifter::parameters() const { return kParams; }

void BurstSteeredShifter::clear_rt() {
  state_ = State::Bypass;
  gain_ = 0.0f;
  latency_.store(0.0, std::memory_order_relaxed);
}

void BurstSteeredShifter::restart_rt(float ratio) {
  stretcher_->reset();
  stretcher_->setTimeRatio(double(ratio));
  stretch_ = double(ratio);
  up_ = ratio > 1.0f;
  readRate_ = up_ ? 1.0 : stretch_;
  preFrames_ = 1;  // one frame of (silent) history for the input reader
  pre_[0] = pre_[1] = 0.0f;
  prePos_ = 1.0;
  // Output frame k stands for stretcher input frame (k - delay) / ratio + pad, which shifting
  // up is ratio input frames each: the ring's end starts there.
  ringInput_ = (double(stretcher_->getPreferredStartPad()) - double(stretcher_->getStartDelay()) / stretch_) *
               (up_ ? stretch_ : 1.0);
  startDelay_ = int(stretcher_->getStartDelay());
  ratio_ = ratio;
  fed_ = ringEnd_ = 0;
  readPos_ = 0.0;
  windowCount_ = windowPos_ = 0;
  gain_ = 0.0f;
  state_ = State::Priming;
}

int BurstSteeredShifter::readInput_rt(const float* stereo, int frames) {
  std::copy_n(stereo, frames * 2, pre_.data() + size_t(preFrames_) * 2);
  preFrames_ += frames;
  int made = 0;
  while (int(prePos_) + 2 < preFrames_) {
    const int idx = int(prePos_);
    const float t = float(prePos_ - idx);
    const float* p = pre_.data() + size_t(idx) * 2;
    inL_[size_t(made)] = catmullRom(p[-2], p[0], p[2], p[4], t);
    inR_[size_t(made)] = catmullRom(p[-1], p[1], p[3], p[5], t);
    ++made;
    prePos_ += stretch_;
  }
  const int keepFrom = std::clamp(int(prePos_) - 1, 0, preFrames_);
  std::copy(pre_.begin() + keepFrom * 2, pre_.begin() + preFrames_ * 2, pre_.begin());
  preFrames_ -= keepFrom;
  prePos_ -= keepFrom;
  return made;
}

void BurstSteeredShifter::feed_rt(const float* stereo, int frames) {
  int made = frames;
  if (up_) {
    made = readInput_rt(stereo, frames);
  } else {
    for (int i = 0; i < frames; ++i) {
      inL_[size_t(i)] = stereo[i * 2];
      inR_[size_t(i)] = stereo[i * 2 + 1];
    }
  }
  const float* in[2] = {inL_.data(), inR_.data()};
  stretcher_->process(in, size_t(made), false);
  fed_ += frames;
  float* out[2] = {outL_.data(), outR_.data()};
  for (;;) {
    const int avail = stretcher_->available();
    // Never overwrite what the reader still needs (its frame and the one before it).
    const long long kept = state_ == State::Priming ? ringEnd_ : ringEnd_ - (long long)(readPos_) + 2;
    const int space = int(std::min<long long>(kRingFrames - kept, kChunk));
    const int n = std::min(avail, space);
    if (n <= 0) break;
    stretcher_->retrieve(out, size_t(n));
    for (int i = 0; i < n; ++i) {
      const size_t at = size_t((ringEnd_ + i) & (kRingFrames - 1)) * 2;
      ring_[at] = outL_[size_t(i)];
      ring_[at + 1] = outR_[size_t(i)];
    }
    ringEnd_ += n;
    ringInput_ += double(n) / readRate_;
  }
}

double BurstSteeredShifter::noteFill_rt(int frames) {
  fills_[size_t(windowPos_)] = double(ringEnd_) - readPos_ - (double(frames) * readRate_ + 3.0);
  windowPos_ = (windowPos_ + 1) % window_;
  windowCount_ = std::min(windowCount_ + 1, window_);
  double low = fills_[0];
  for (int i = 1; i < windowCount_; ++i) low = std::min(low, fills_[size_t(i)]);
  return low;
}

void BurstSteeredShifter::read_rt(int frames) {
  const double error = noteFill_rt(frames) - (double(kSlackFrames) + kDeadBand);
  // Shifting down, the stretched signal is read ratio times faster (slower): the pitch moves
  // by the ratio and the tempo is the input's again. Shifting up that was done on the input.
  double step = readRate_;
  if (std::fabs(error) > kDeadBand)
    step *= 1.0 + std::clamp((error - std::copysign(kDeadBand, error)) * kSteer, -kSteerMax, kSteerMax);
  // Short of output (which the slack is there to avoid), read slower rather than stop.
  const double last = double(ringEnd_ - 3);
  if (readPos_ + step * double(frames - 1) > last) {
    step = std::max(0.0, (last - readPos_) / double(std::max(frames - 1, 1)));
    ++underruns_;
  }
  constexpr long long mask = kRingFrames - 1;
  for (int i = 0; i < frames; ++i) {
    const long long idx = (long long)(readPos_);
    const float t = float(readPos_ - double(idx));
    const size_t a = size_t((idx - 1) & mask) * 2, b = size_t(idx & mask) * 2;
    const size_t c = size_t((idx + 1) & mask) * 2, d = size_t((idx + 2) & mask) * 2;
    for (int ch = 0; ch < 2; ++ch)
      wet_[size_t(i) * 2 + size_t(ch)] = catmullRom(ring_[a + size_t(ch)], ring_[b + size_t(ch)],
                                                    ring_[c + size_t(ch)], ring_[d + size_t(ch)], t);
    readPos_ += step;
  }
}

void BurstSteeredShifter::mix_rt(float* stereo, int frames) {
  const bool toWet = ratio_ != 1.0f;
  const float delta = 1.0f / float(fadeFrames_);
  if (toWet && gain_ >= 1.0f) {
    std::copy_n(wet_.data(), frames * 2, stereo);
    return;
  }
  for (int i = 0; i < frames; ++i) {
    gain_ = std::clamp(gain_ + (toWet ? delta : -delta), 0.0f, 1.0f);
    // Equal power: the dry and the shifted signal are unrelated, so their powers add.
    const float w = std::sin(gain_ * float(std::numbers::pi / 2.0));
    const float d = std::cos(gain_ * float(std::numbers::pi / 2.0));
    for (int ch = 0; ch < 2; ++ch)
      stereo[i * 2 + ch] = d * stereo[i * 2 + ch] + w * wet_[size_t(i) * 2 + size_t(ch)];
  }
}

void BurstSteeredShifter::process_rt(float* stereo, int frames) {
  const float ratio = std::clamp(target_[kPitch], 0.5f, 2.0f);
  if (state_ == State::Bypass && ratio == 1.0f) return;
  if (frames > maxBlock_) return;  // cannot happen: the engine renders whole blocks

  if (state_ == State::Bypass) restart_rt(ratio);
  if (state_ == State::Priming && ratio == 1.0f) {  // left again before anything was heard
    state_ = State::Bypass;
    return;
  }
  if (ratio != ratio_) {
    // Back to 1 the stretcher keeps its last ratio while the wet signal fades out.
    if (ratio != 1.0f) {
      stretcher_->setTimeRatio(double(ratio));
      stretch_ = double(ratio);
      readRate_ = up_ ? 1.0 : stretch_;
      windowCount_ = state_ == State::Measuring ? 0 : windowCount_;  // measure the new pace afresh
    }
    ratio_ = ratio;
  }
  feed_rt(stereo, frames);

  if (state_ == State::Priming) {
    // The stretcher's first output frames (up to its start delay) stand for the silence
    // before its first input and fade in; the reader starts after them, with room to spare.
    const long long start = ringEnd_ - (long long)(double(frames) * readRate_ + kStartSlack);
    if (start < (long long)(startDelay_) + 1) return;  // dry until ready
    readPos_ = double(start);
    state_ = State::Measuring;
  }
  if (state_ == State::Measuring) {
    // A silent reader walks the ring for 186 ms to see how its bursts come; then the
    // real one starts as far behind as the lowest fill needs, and the wet signal fades in.
    const double low = noteFill_rt(frames);
    if (windowCount_ < window_) {  // dry until measured
      readPos_ += double(frames) * readRate_;
      return;
    }
    readPos_ = std::max(readPos_ + low - (double(kSlackFrames) + kDeadBand), double(startDelay_ + 1));
    windowCount_ = windowPos_ = 0;
    state_ = State::Running;
  }
  // The wet signal's delay behind the dry one at this block's first frame: the input frame the
  // reader is at is the ring end's, less what the ring holds beyond the reader.
  const double inputFrame = ringInput_ - (double(ringEnd_) - readPos_) / readRate_;
  latency_.store(double(fed_ - frames) - inputFrame, std::memory_order_relaxed);
  read_rt(frames);
  mix_rt(stereo, frames);
  if (gain_ <= 0.0f && ratio_ == 1.0f) {
    state_ = State::Bypass;
    latency_.store(0.0, std::memory_order_relaxed);
  }
}

}  // namespace qv
