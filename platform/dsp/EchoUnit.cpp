#include "platform/dsp/EchoUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv {
namespace {

constexpr EffectParamInfo kParams[] = {
    {"delay", 0.0f, EchoUnit::kMaxDelayMs, 500.0f},
    {"decay", 0.0f, 1.0f, 0.5f},
    {"wet", 0.0f, 1.0f, 1.0f},
    {"dry", 0.0f, 1.0f, 1.0f},
    {"match", 0.0f, 1.0f, 0.0f},
};

}  // namespace

EchoUnit::EchoUnit(int sampleRate)
    : sampleRate_(sampleRate), match_(sampleRate), fadeFrames_(std::max(1, int(std::lround(kFadeMs / 1000.0 * sampleRate)))) {
  initTargets();
  // Two spare frames so that the longest delay still has both interpolation neighbours.
  lineFrames_ = int(std::ceil(kMaxDelayMs / 1000.0 * sampleRate_)) + 2;
  line_.assign(size_t(lineFrames_) * 2, 0.0f);
  quietFrames_ = lineFrames_;
  delayFrames_ = std::max(1.0, target_[kDelay] / 1000.0 * sampleRate_);
  decay_ = target_[kDecay];
  wet_ = target_[kWet];
  dry_ = target_[kDry];
}

std::span<const EffectParamInfo> EchoUnit::parameters() const { return kParams; }

float EchoUnit::read(int ch, double delay) const {
  double readPos = double(write_) - delay;
  if (readPos < 0) readPos += lineFrames_;
  const int r0 = int(readPos);
  const int r1 = r0 + 1 == lineFrames_ ? 0 : r0 + 1;
  const float frac = float(readPos - r0);
  const float a = line_[size_t(r0) * 2 + size_t(ch)];
  const float b = line_[size_t(r1) * 2 + size_t(ch)];
  return a + (b - a) * frac;
}

void EchoUnit::process_rt(float* stereo, int frames) {
  // A delay of 0 would feed the line back into itself within one sample; one frame is the
  // shortest echo the line can make.
  const double toDelay = std::clamp(target_[kDelay] / 1000.0 * sampleRate_, 1.0, double(lineFrames_ - 2));
  const float toDecay = std::clamp(target_[kDecay], 0.0f, 1.0f);
  const float toWet = std::clamp(target_[kWet], 0.0f, 1.0f);
  const float toDry = std::clamp(target_[kDry], 0.0f, 1.0f);
  const float inv = 1.0f / float(frames);
  const float dDecay = (toDecay - decay_) * inv;
  const float dWet = (toWet - wet_) * inv;
  const float dDry = (toDry - dry_) * inv;
  float decay = decay_, wet = wet_, dry = dry_;
  const bool match = target_[kMatch] >= 0.5f;
  if (match) match_.measureInput_rt(stereo, frames);
  // A line that holds only silence, fed silence, with no head to move: the output is silence
  // (the block as it came) and the line stays as it is, so only the write position moves.
  const bool silentIn = std::all_of(stereo, stereo + size_t(frames) * 2, [](float v) { return v == 0.0f; });
  if (silentIn && quietFrames_ >= lineFrames_ && fadeLeft_ == 0 && std::fabs(toDelay - delayFrames_) < 0.5) {
    write_ = int((int64_t(write_) + frames) % lineFrames_);
    decay_ = toDecay;
    wet_ = toWet;
    dry_ = toDry;
    if (match) match_.apply_rt(stereo, frames);
    return;
  }
  const int firstWrite = write_;
  for (int i = 0; i < frames; ++i) {
    if (fadeLeft_ == 0 && std::fabs(toDelay - delayFrames_) >= 0.5) {
      nextDelay_ = toDelay;
      fadeLeft_ = fadeFrames_;
    }
    decay += dDecay;
    wet += dWet;
    dry += dDry;
    float toNext = 0.0f;
    if (fadeLeft_ > 0) toNext = 1.0f - float(fadeLeft_) / float(fadeFrames_ + 1);
    for (int ch = 0; ch < 2; ++ch) {
      float delayed = read(ch, delayFrames_);
      if (fadeLeft_ > 0) delayed += (read(ch, nextDelay_) - delayed) * toNext;
      const float in = stereo[i * 2 + ch];
      line_[size_t(write_) * 2 + size_t(ch)] = in + delayed * decay;
      stereo[i * 2 + ch] = dry * in + wet * delayed;
    }
    if (fadeLeft_ > 0 && --fadeLeft_ == 0) delayFrames_ = nextDelay_;
    if (++write_ == lineFrames_) write_ = 0;
  }
  decay_ = toDecay;
  wet_ = toWet;
  dry_ = toDry;
  // Frames of silence written in a row: once they fill the line, it holds nothing.
  quietFrames_ = silentIn && wroteSilence(firstWrite, frames) ? std::min(quietFrames_ + frames, lineFrames_) : 0;
  if (match) match_.apply_rt(stereo, frames);
}

bool EchoUnit::wroteSilence(int from, int frames) const {
  for (int i = 0, at = from; i < frames; ++i, at = at + 1 == lineFrames_ ? 0 : at + 1)
    if (line_[size_t(at) * 2] != 0.0f || line_[size_t(at) * 2 + 1] != 0.0f) return false;
  return true;
}

void EchoUnit::clear_rt() {
  std::fill(line_.begin(), line_.end(), 0.0f);
  quietFrames_ = lineFrames_;
  match_.clear_rt();
}

}  // namespace qv
