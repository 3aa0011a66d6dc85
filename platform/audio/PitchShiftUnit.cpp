#include "platform/audio/PitchShiftUnit.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {
namespace {

constexpr EffectParamInfo kParams[] = {
    {"pitch", 0.5f, 2.0f, 1.0f},
};

inline float catmullRom(const float* p, float t) {  // p[-2], p[0], p[2], p[4]: one channel
  const float xm1 = p[-2], x0 = p[0], x1 = p[2], x2 = p[4];
  const float c1 = 0.5f * (x1 - xm1);
  const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
  const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

}  // namespace

PitchShiftUnit::PitchShiftUnit(int sampleRate, int maxBlockFrames)
    : st_(std::make_unique<soundtouch::SoundTouch>()),
      wet_(size_t(maxBlockFrames) * 2, 0.0f),
      maxBlock_(maxBlockFrames) {
  initTargets();
  st_->setSampleRate(uint(sampleRate));
  st_->setChannels(2);
  st_->setSetting(SETTING_SEQUENCE_MS, 10);
  st_->setSetting(SETTING_SEEKWINDOW_MS, 5);
  st_->setSetting(SETTING_OVERLAP_MS, 2);
  st_->setSetting(SETTING_USE_QUICKSEEK, 1);
  st_->setSetting(SETTING_USE_AA_FILTER, 0);
  st_->setRate(1.0);
  st_->setPitch(1.0);
  // SoundTouch grows its FIFOs on first use. Running audio through at both ends of the tempo
  // range in chunks of the largest block the engine takes, and letting output pile up far
  // beyond what the audio thread ever leaves in it, grows them past their working size here.
  // The warm-up is the same whatever this unit's block size: how SoundTouch's buffers fill
  // depends on its own sequence lengths, not on how finely the engine cuts the input, so a
  // 16-frame engine gets the same headroom as a 4096-frame one.
  constexpr int kPrimeChunk = 4096;
  std::vector<float> in(size_t(kPrimeChunk) * 2, 0.0f);
  std::vector<float> sink(in.size());
  for (double tempo : {2.0, 0.5, 1.0}) {
    st_->setTempo(tempo);
    for (int round = 0; round < 8; ++round) {
      st_->putSamples(in.data(), uint(kPrimeChunk));
      if (round % 4 == 3)
        while (st_->receiveSamples(sink.data(), uint(kPrimeChunk)) > 0) {
        }
    }
    while (st_->receiveSamples(sink.data(), uint(kPrimeChunk)) > 0) {
    }
  }
  st_->clear();
  // One nominal output sequence of slack absorbs the uneven chunks SoundTouch produces.
  cushion_ = st_->getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE);
  // Room for the cushion, two blocks read at the fastest ratio, and SoundTouch's largest
  // burst, with plenty to spare (sized as for at least a 256-frame block, so small blocks
  // keep the same slack).
  const int sizing = std::max(maxBlockFrames, 256);
  stretchedCapacity_ = 8 * (cushion_ + 4 * sizing) + 16;
  stretched_.assign(size_t(stretchedCapacity_) * 2, 0.0f);
}

PitchShiftUnit::~PitchShiftUnit() = default;

std::span<const EffectParamInfo> PitchShiftUnit::parameters() const { return kParams; }

void PitchShiftUnit::pull_rt() {
  while (stretchedFrames_ < stretchedCapacity_) {
    const uint got = st_->receiveSamples(stretched_.data() + size_t(stretchedFrames_) * 2,
                                         uint(stretchedCapacity_ - stretchedFrames_));
    if (got == 0) break;
    stretchedFrames_ += int(got);
  }
}

bool PitchShiftUnit::resample_rt(int frames) {
  bool complete = true;
  for (int i = 0; i < frames; ++i) {
    const int idx = int(readPos_);
    if (idx + 2 >= stretchedFrames_) {
      std::fill(wet_.begin() + i * 2, wet_.begin() + frames * 2, 0.0f);
      complete = false;
      break;
    }
    const float t = float(readPos_ - idx);
    const float* p = stretched_.data() + size_t(idx) * 2;
    wet_[size_t(i) * 2] = catmullRom(p, t);
    wet_[size_t(i) * 2 + 1] = catmullRom(p + 1, t);
    readPos_ += ratio_;
  }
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

void PitchShiftUnit::process_rt(float* stereo, int frames) {
  const float ratio = std::clamp(target_[kPitch], 0.5f, 2.0f);
  const bool wantBypass = ratio == 1.0f;
  if (state_ == State::Bypass && wantBypass) return;
  if (frames > maxBlock_) return;  // cannot happen: the engine renders whole blocks

  if (state_ == State::Bypass) {
    st_->clear();
    stretchedFrames_ = 0;
    readPos_ = 1.0;
    state_ = State::Entering;
  }
  if (ratio != ratio_ && !wantBypass) {
    ratio_ = ratio;
    st_->setTempo(1.0 / ratio);
  }
  st_->putSamples(stereo, uint(frames));
  pull_rt();

  if (state_ == State::Entering) {
    if (wantBypass) {  // left again before any output: nothing was heard yet
      state_ = State::Bypass;
      return;
    }
    if (stretchedFrames_ < int(frames * ratio_) + 4 + cushion_) return;  // dry until ready
    resample_rt(frames);
    for (int i = 0; i < frames; ++i) {
      const float g = float(i + 1) / float(frames);
      for (int ch = 0; ch < 2; ++ch)
        stereo[i * 2 + ch] = stereo[i * 2 + ch] * (1.0f - g) + wet_[size_t(i * 2 + ch)] * g;
    }
    state_ = State::Active;
    return;
  }

  if (!resample_rt(frames)) ++underruns_;
  if (wantBypass) {
    // Fade from the shifted signal to the dry one; the shifter's latency goes with it.
    for (int i = 0; i < frames; ++i) {
      const float g = float(i + 1) / float(frames);
      for (int ch = 0; ch < 2; ++ch)
        stereo[i * 2 + ch] = wet_[size_t(i * 2 + ch)] * (1.0f - g) + stereo[i * 2 + ch] * g;
    }
    state_ = State::Bypass;
    return;
  }
  std::copy_n(wet_.data(), frames * 2, stereo);
}

}  // namespace qv
