#include "platform/dsp/PitchShiftUnit.h"

#include <cassert>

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

// The stretcher is fed the input read at most 0.67 input frames a step (1.5 times as many
// frames as the input has): its delay, fixed in its own frames, is that much shorter in ours.
// Measured over 0.75..1.25 in steps of 0.0025: at 0.67 every ratio keeps a sine at or below
// -56 dB THD+N, a triad at or below -37 dB and every click of a train single; at 0.6, 0.64 and
// 0.7 a triad comes out at -16 to -24 dB at some ratios, at 0.75 at -32 dB and 52 ms late, and
// at exactly 2/3 a click comes out doubled.
constexpr double kPreStepMax = 0.67;
constexpr double kLagExtra = 64.0;  // stretcher input frames the reader keeps in hand

constexpr int kRingFrames = 16384;  // a power of two, far more than the reader ever trails
constexpr int kChunk = 1024;        // frames taken from the stretcher per retrieve
// Steering toward the reader's place: at most 4.3 cents off, reached 64 ring frames away. In
// steady use the place moves at exactly the read rate and nothing is steered.
constexpr double kSteerMax = 0.0025, kSteer = kSteerMax / 64.0;

inline float catmullRom(float xm1, float x0, float x1, float x2, float t) {
  const float c1 = 0.5f * (x1 - xm1);
  const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
  const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

}  // namespace

PitchShiftUnit::PitchShiftUnit(int sampleRate, int maxBlockFrames, Warmup warmup)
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
  // The input is read before the stretcher at a step of 0.5 to 0.67: a block makes up to
  // twice as many frames for it.
  stretcher_->setMaxProcessSize(inL_.size());
  if (warmup == Warmup::Now) warmUp();
}

void PitchShiftUnit::prepare(int index, float value) {
  if (index == kPitch && !warm_ && !(value == 1.0f)) warmUp();
}

void PitchShiftUnit::warmUp() {
  // Run audio through at both ends of the range so that everything the stretcher sizes on
  // first use is sized here, on the main thread. Only its time ratio is ever changed after
  // this: its pitch control makes a new resampler filter (allocating) for every new ratio.
  // The scratch buffers are the audio thread's; it does not touch them while bypassed.
  std::fill(inL_.begin(), inL_.end(), 0.0f);
  std::fill(inR_.begin(), inR_.end(), 0.0f);
  const float* in[2] = {inL_.data(), inR_.data()};
  float* out[2] = {outL_.data(), outR_.data()};
  for (double ratio : {0.5, 2.0, 1.0}) {
    stretcher_->setTimeRatio(ratio);
    for (int done = 0; done < 8192; done += maxBlock_) {
      stretcher_->process(in, size_t(maxBlock_), false);
      for (int avail = stretcher_->available(); avail > 0; avail = stretcher_->available())
        stretcher_->retrieve(out, size_t(std::min(avail, kChunk)));
    }
  }
  stretcher_->reset();
  warm_ = true;
}

PitchShiftUnit::~PitchShiftUnit() = default;

std::span<const EffectParamInfo> PitchShiftUnit::parameters() const { return kParams; }

void PitchShiftUnit::clear_rt() {
  state_ = State::Bypass;
  gain_ = 0.0f;
  latency_.store(0.0, std::memory_order_relaxed);
}

void PitchShiftUnit::setStretch_rt(float ratio) {
  stretch_ = double(ratio);
  // The input is read faster (up) or slower (down) before the stretcher so that it sees
  // 1 / preStep_ frames per input frame: its delay, fixed in its own frames, is preStep_ times
  // as long in ours. Below kPreStepMax the stretched signal comes out at the input's rate.
  preStep_ = std::min(stretch_, kPreStepMax);
  readRate_ = stretch_ / preStep_;
  // The newest output frame stands for an input frame up to its start delay times
  // (1 + 1 / ratio) behind (in its input frames; measured over 0.6..1.67 and feeds of 128 to
  // 512 frames): the reader keeps that much behind, and a little more. A higher ratio does not
  // bring it closer until the next restart: what the stretcher holds still comes out at the
  // old delay, and a reader chasing the new one ran short.
  lagFrames_ = std::max(lagFrames_, double(startDelay_) * (1.0 + 1.0 / stretch_) + lagSpare_);
}

void PitchShiftUnit::restart_rt(float ratio) {
  assert(warm_ && "a shifting ratio reached a pitch shifter that was not prepared for it");
  stretcher_->reset();
  stretcher_->setTimeRatio(double(ratio));
  startDelay_ = int(stretcher_->getStartDelay());
  lagSpare_ = kLagExtra;
  lagFrames_ = 0.0;
  setStretch_rt(ratio);
  preFrames_ = 1;  // one frame of (silent) history for the input reader
  pre_[0] = pre_[1] = 0.0f;
  prePos_ = 1.0;
  // Output frame k stands for stretcher input frame (k - delay) / ratio + pad, preStep_ input
  // frames each: the ring's end starts there.
  ringInput_ = (double(stretcher_->getPreferredStartPad()) - double(startDelay_) / stretch_) * preStep_;
  ratio_ = ratio;
  fed_ = ringEnd_ = 0;
  readPos_ = 0.0;
  gain_ = 0.0f;
  state_ = State::Priming;
}

int PitchShiftUnit::readInput_rt(const float* stereo, int frames) {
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
    prePos_ += preStep_;
  }
  const int keepFrom = std::clamp(int(prePos_) - 1, 0, preFrames_);
  std::copy(pre_.begin() + keepFrom * 2, pre_.begin() + preFrames_ * 2, pre_.begin());
  preFrames_ -= keepFrom;
  prePos_ -= keepFrom;
  return made;
}

void PitchShiftUnit::feed_rt(const float* stereo, int frames) {
  const int made = readInput_rt(stereo, frames);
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

double PitchShiftUnit::placeFor_rt(int frames) const {
  // The ring frame that stands for the input frame lagFrames_ (the stretcher's) behind this
  // block's first one.
  const double input = double(fed_ - frames) - lagFrames_ * preStep_;
  return double(ringEnd_) - (ringInput_ - input) * readRate_;
}

void PitchShiftUnit::read_rt(int frames) {
  // The reader follows its place on the input's clock, not the stretcher's uneven bursts:
  // at a steady ratio the place moves by exactly readRate_ a frame and so does the reader.
  // Shifting down, the stretched signal is read ratio / preStep_ times faster (slower).
  const double error = placeFor_rt(frames) - readPos_;
  double step = readRate_ * (1.0 + std::clamp(error * kSteer, -kSteerMax, kSteerMax));
  // Short of output (the stretcher trailing more than it ever did): read slower rather than
  // stop, and keep further behind from now on.
  const double last = double(ringEnd_ - 3);
  if (readPos_ + step * double(frames - 1) > last) {
    const double over = readPos_ + step * double(frames - 1) - last;
    step = std::max(0.0, (last - readPos_) / double(std::max(frames - 1, 1)));
    const double more = over / readRate_ / preStep_ + kLagExtra;
    lagSpare_ += more;
    lagFrames_ += more;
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

void PitchShiftUnit::mix_rt(float* stereo, int frames) {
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

void PitchShiftUnit::process_rt(float* stereo, int frames) {
  const float ratio = std::clamp(target_[kPitch], 0.5f, 2.0f);
  if (state_ == State::Bypass && ratio == 1.0f) return;
  if (frames > maxBlock_) return;  // cannot happen: the engine renders whole blocks

  if (state_ == State::Bypass) restart_rt(ratio);
  if (state_ == State::Priming && ratio == 1.0f) {  // left again before anything was heard
    state_ = State::Bypass;
    return;
  }
  if (ratio != ratio_) {
    // Back to 1 the stretcher keeps its last ratio while the wet signal fades out. Another
    // ratio goes to the running stretcher; the reader steers to the place it moves to.
    if (ratio != 1.0f) {
      stretcher_->setTimeRatio(double(ratio));
      setStretch_rt(ratio);
    }
    ratio_ = ratio;
  }
  feed_rt(stereo, frames);

  if (state_ == State::Priming) {
    // The stretcher's first output frames (up to its start delay) stand for the silence
    // before its first input: the reader starts once its place is past them.
    const double place = placeFor_rt(frames);
    if (place < double(startDelay_ + 1)) return;  // dry until ready
    readPos_ = place;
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
