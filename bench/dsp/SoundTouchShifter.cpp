#include "bench/dsp/SoundTouchShifter.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {
namespace {

constexpr EffectParamInfo kParams[] = {
    {"pitch", 0.5f, 2.0f, 1.0f},
};

constexpr int kSequenceMs = 10, kSeekWindowMs = 5, kOverlapMs = 2;

// How fast the reader moves its delay to a new ratio's: at most 3 % off the ratio (half a
// semitone), closing the gap with a time constant of about 46 ms.
constexpr double kLagSteer = 1.0 / 2048.0, kLagSteerMax = 0.03;

inline float catmullRom(const float* p, float t) {  // p[-2], p[0], p[2], p[4]: one channel
  const float xm1 = p[-2], x0 = p[0], x1 = p[2], x2 = p[4];
  const float c1 = 0.5f * (x1 - xm1);
  const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
  const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

}  // namespace

SoundTouchShifter::SoundTouchShifter(int sampleRate, int maxBlockFrames)
    : st_(std::make_unique<soundtouch::SoundTouch>()),
      wet_(size_t(maxBlockFrames) * 2, 0.0f),
      pre_(size_t(maxBlockFrames + 8) * 2, 0.0f),
      slowed_(size_t(2 * maxBlockFrames + 8) * 2, 0.0f),
      maxBlock_(maxBlockFrames) {
  initTargets();
  st_->setSampleRate(uint(sampleRate));
  st_->setChannels(2);
  st_->setSetting(SETTING_SEQUENCE_MS, kSequenceMs);
  st_->setSetting(SETTING_SEEKWINDOW_MS, kSeekWindowMs);
  st_->setSetting(SETTING_OVERLAP_MS, kOverlapMs);
  st_->setSetting(SETTING_USE_QUICKSEEK, 1);
  st_->setSetting(SETTING_USE_AA_FILTER, 0);
  st_->setRate(1.0);
  st_->setPitch(1.0);
  // The lengths SoundTouch works with, as it rounds them: the overlap is what a sequence loses
  // to the next one's cross-fade.
  seq_ = sampleRate * kSequenceMs / 1000;
  seek_ = sampleRate * kSeekWindowMs / 1000;
  st_->setTempo(1.0);
  overlap_ = seq_ - st_->getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE);
  // SoundTouch grows its FIFOs on first use. Running audio through at both ends of the tempo
  // range in chunks of the most the engine ever puts in at once (a block, or two when slowed
  // down at ratio 0.5), and letting output pile up far beyond what the audio thread ever
  // leaves in it, grows them past their working size here.
  const int primeChunk = std::max(4096, 2 * maxBlockFrames + 8);
  std::vector<float> in(size_t(primeChunk) * 2, 0.0f);
  std::vector<float> sink(in.size());
  for (double tempo : {2.0, 0.5, 1.0}) {
    st_->setTempo(tempo);
    for (int round = 0; round < 8; ++round) {
      st_->putSamples(in.data(), uint(primeChunk));
      if (round % 4 == 3)
        while (st_->receiveSamples(sink.data(), uint(primeChunk)) > 0) {
        }
    }
    while (st_->receiveSamples(sink.data(), uint(primeChunk)) > 0) {
    }
  }
  st_->clear();
  // Room for the delay, two blocks read at the fastest ratio, and SoundTouch's largest burst,
  // with plenty to spare (sized as for at least a 256-frame block, so small blocks keep the
  // same slack).
  const int sizing = std::max(maxBlockFrames, 256);
  stretchedCapacity_ = 8 * (seq_ + 4 * sizing) + 16;
  stretched_.assign(size_t(stretchedCapacity_) * 2, 0.0f);
}

SoundTouchShifter::~SoundTouchShifter() = default;

std::span<const EffectParamInfo> SoundTouchShifter::parameters() const { return kParams; }

// SoundTouch runs a sequence once it holds `need` frames of input: the sequence and the seek
// window, or at a tempo above 1 the skip to the next sequence, its overlap and the seek window.
// Its first sequence starts half a seek window early, which it takes back by skipping less
// input before the second. Between two sequences the reader has one sequence of output to
// live on; the least delay that always leaves it the three frames it interpolates from is
// therefore need - seek / 2 (+ 3 frames at the stretched stream's rate, and 2 for SoundTouch's
// rounding of fractional skips), on SoundTouch's input clock. Shifting down, that clock runs
// 1 / ratio times faster than the output's, and the slowing resampler looks 3 frames ahead.
double SoundTouchShifter::latencyFrames(float ratio) const {
  if (ratio == 1.0f) return 0.0;
  const double tempo = 1.0 / double(ratio);
  const int skip = int(tempo * double(seq_ - overlap_) + 0.5);
  const int need = std::max(skip + overlap_, seq_) + seek_;
  const double onInput = double(need) - 0.5 * double(seek_) + 3.0 * tempo + 2.0;
  return ratio < 1.0f ? double(ratio) * onInput + 3.0 : onInput;
}

void SoundTouchShifter::clear_rt() {
  st_->clear();
  state_ = State::Bypass;
  stretchedFrames_ = preFrames_ = 0;
}

void SoundTouchShifter::restart_rt(float ratio) {
  st_->clear();
  ratio_ = ratio;
  down_ = ratio < 1.0f;
  st_->setTempo(1.0 / double(ratio));
  stretchedFrames_ = preFrames_ = 0;
  readPos_ = prePos_ = 1.0;
  inFrames_ = 0;
  lag_ = latencyFrames(ratio);
  state_ = State::Entering;
}

int SoundTouchShifter::slowInput_rt(const float* stereo, int frames) {
  std::memcpy(pre_.data() + size_t(preFrames_) * 2, stereo, size_t(frames) * 2 * sizeof(float));
  preFrames_ += frames;
  int made = 0;
  while (int(prePos_) + 2 < preFrames_) {
    const int idx = int(prePos_);
    const float t = float(prePos_ - idx);
    const float* p = pre_.data() + size_t(idx) * 2;
    slowed_[size_t(made) * 2] = catmullRom(p, t);
    slowed_[size_t(made) * 2 + 1] = catmullRom(p + 1, t);
    ++made;
    prePos_ += ratio_;
  }
  const int keepFrom = std::clamp(int(prePos_) - 1, 0, preFrames_);
  std::memmove(pre_.data(), pre_.data() + size_t(keepFrom) * 2,
               size_t(preFrames_ - keepFrom) * 2 * sizeof(float));
  preFrames_ -= keepFrom;
  prePos_ -= keepFrom;
  return made;
}

void SoundTouchShifter::pull_rt() {
  while (stretchedFrames_ < stretchedCapacity_) {
    const uint got = st_->receiveSamples(stretched_.data() + size_t(stretchedFrames_) * 2,
                                         uint(stretchedCapacity_ - stretchedFrames_));
    if (got == 0) break;
    stretchedFrames_ += int(got);
  }
}

bool SoundTouchShifter::resample_rt(int frames, double step) {
  // Short of output (which the delay is chosen to avoid), read slower rather than stop: a
  // moment of lower pitch instead of a gap.
  const double last = double(stretchedFrames_ - 3);
  const bool complete = readPos_ + step * double(frames - 1) <= last;
  if (!complete) step = std::max(0.0, (last - readPos_) / double(std::max(frames - 1, 1)));
  for (int i = 0; i < frames; ++i) {
    const int idx = int(readPos_);
    if (idx + 2 >= stretchedFrames_) {  // nothing at all to read: only after clear_rt
      wet_[size_t(i) * 2] = wet_[size_t(i) * 2 + 1] = 0.0f;
      continue;
    }
    const float t = float(readPos_ - idx);
    const float* p = stretched_.data() + size_t(idx) * 2;
    wet_[size_t(i) * 2] = catmullRom(p, t);
    wet_[size_t(i) * 2 + 1] = catmullRom(p + 1, t);
    readPos_ += step;
  }
  const double nominal = down_ ? 1.0 : double(ratio_);
  lag_ += double(frames) * (1.0 - step / nominal);
  // Drop what has been read, keeping one frame before the read position for interpolation.
  const int keepFrom = std::clamp(int(readPos_) - 1, 0, stretchedFrames_);
  if (keepFrom > 0) {
    std::memmove(stretched_.data(), stretched_.data() + size_t(keepFrom) * 2,
                 size_t(stretchedFrames_ - keepFrom) * 2 * sizeof(float));
    stretchedFrames_ -= keepFrom;
    readPos_ -= keepFrom;
  }
  return complete;
}

void SoundTouchShifter::crossfade_rt(float* stereo, int frames, bool toWet) const {
  for (int i = 0; i < frames; ++i) {
    const float g = float(i + 1) / float(frames);
    const float w = toWet ? g : 1.0f - g;
    for (int ch = 0; ch < 2; ++ch)
      stereo[i * 2 + ch] = stereo[i * 2 + ch] * (1.0f - w) + wet_[size_t(i * 2 + ch)] * w;
  }
}

void SoundTouchShifter::process_rt(float* stereo, int frames) {
  const float ratio = std::clamp(target_[kPitch], 0.5f, 2.0f);
  const bool wantBypass = ratio == 1.0f;
  if (state_ == State::Bypass && wantBypass) return;
  if (frames > maxBlock_) return;  // cannot happen: the engine renders whole blocks

  if (state_ == State::Bypass) restart_rt(ratio);
  if (state_ == State::Entering && wantBypass) {  // left again before any output was heard
    state_ = State::Bypass;
    return;
  }
  // The other direction needs SoundTouch primed afresh: fade to dry now, enter next block.
  const bool turning = !wantBypass && (ratio < 1.0f) != down_;
  if (!wantBypass && !turning && ratio != ratio_) {
    ratio_ = ratio;
    st_->setTempo(1.0 / double(ratio));
  }

  if (down_) {
    const int made = slowInput_rt(stereo, frames);
    st_->putSamples(slowed_.data(), uint(made));
  } else {
    st_->putSamples(stereo, uint(frames));
  }
  inFrames_ += frames;
  pull_rt();
  const double step = down_ ? 1.0 : double(ratio_);

  if (state_ == State::Entering) {
    if (turning) {
      state_ = State::Bypass;
      return;
    }
    // Start reading once the block can be read at the full delay behind the input and
    // SoundTouch's first sequence is out (it comes later than the delay would need: the first
    // sequence waits for as much input as any other but gives out less).
    const double start = step * (inFrames_ - double(frames) - lag_);
    if (start < 1.0 || start + step * double(frames - 1) + 3.0 > double(stretchedFrames_))
      return;  // dry until ready
    readPos_ = start;
    resample_rt(frames, step);
    crossfade_rt(stereo, frames, true);
    state_ = State::Active;
    return;
  }

  // Steer the delay towards this ratio's, slowly enough not to be heard as a pitch change.
  const double steer = std::clamp((lag_ - latencyFrames(ratio_)) * kLagSteer, -kLagSteerMax, kLagSteerMax);
  if (!resample_rt(frames, step * (1.0 + steer))) ++underruns_;
  if (wantBypass || turning) {
    // Fade from the shifted signal to the dry one; the shifter's latency goes with it.
    crossfade_rt(stereo, frames, false);
    state_ = State::Bypass;
    return;
  }
  std::copy_n(wet_.data(), frames * 2, stereo);
}

}  // namespace qv
