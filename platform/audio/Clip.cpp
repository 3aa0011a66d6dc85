/*
 * Stores a clip in one of two vectors, float or 16-bit, chosen at construction, while the other
 * stays empty. The create functions check the format and return nullptr on bad values; the
 * constructor itself checks nothing. getData and setData take floats for both kinds, converting
 * for compact clips, and treat the clip as a ring. Nothing here locks.
 */
#include "platform/audio/Clip.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace qv {

namespace {

bool validClip(const std::string& name, int64_t frames, int channels, int rate) {
  if (frames < 0 || channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
    log::error("Clip \"" + name + "\" not created: frames " + std::to_string(frames) + ", channels " +
               std::to_string(channels) + ", rate " + std::to_string(rate) +
               " (need frames >= 0, 1..8 channels, 1000..384000 Hz)");
    return false;
  }
  // 2^31 samples is far beyond any clip the app makes; refusing keeps the sample index math
  // inside 64 bits with room to spare and turns a bogus length into a message, not an OOM.
  if (frames * channels > (int64_t(1) << 31)) {
    log::error("Clip \"" + name + "\" not created: " + std::to_string(frames) + " frames is too long");
    return false;
  }
  return true;
}

// A power of two, so each 16-bit value converts to float exactly and toPcm16 gives the same
// integer back.
constexpr float kFromPcm16 = 1.0f / 32768.0f;

int16_t toPcm16(float x) {
  // NaN would pass through the clamp, and casting it to an integer is undefined.
  if (std::isnan(x)) return 0;
  // Clamped before the cast because 1.0 scales to 32768, one above the int16_t maximum, and is
  // stored as 32767; -1.0 fits as -32768.
  return int16_t(std::clamp(std::nearbyint(x * 32768.0f), -32768.0f, 32767.0f));
}

}  // namespace

std::shared_ptr<Clip> Clip::create(std::string name, int64_t frames, int channels, int rate, bool streamed) {
  if (!validClip(name, frames, channels, rate)) return nullptr;
  return std::make_shared<Clip>(std::move(name), frames, channels, rate, streamed);
}

std::shared_ptr<Clip> Clip::createCompact(std::string name, int64_t frames, int channels, int rate,
                                          bool streamed) {
  if (!validClip(name, frames, channels, rate)) return nullptr;
  return std::make_shared<Clip>(std::move(name), frames, channels, rate, streamed, true);
}

Clip::Clip(std::string name, int64_t frames, int channels, int rate, bool streamed, bool compact)
    : name_(std::move(name)),
      frames_(frames),
      channels_(channels),
      rate_(rate),
      streamed_(streamed),
      compact_(compact),
      samples_(compact ? 0 : size_t(frames * channels), 0.0f),
      pcm16_(compact ? size_t(frames * channels) : 0, int16_t(0)) {}

// Only cuts: an equal or larger length changes nothing. Shrinking a vector does not reallocate, so
// sample pointers taken earlier still reach the kept part.
void Clip::shorten(int64_t frames) {
  assert(frames >= 0);
  if (frames >= frames_) return;
  frames_ = frames;
  if (compact_)
    pcm16_.resize(size_t(frames * channels_));
  else
    samples_.resize(size_t(frames * channels_));
}

bool Clip::getData(std::span<float> out, int64_t offsetFrames) const {
  // The empty check also keeps the modulo below from dividing by zero.
  if (frames_ == 0 || offsetFrames < 0) return false;
  const int64_t total = sampleCount();
  int64_t at = (offsetFrames % frames_) * channels_;
  size_t done = 0;
  while (done < out.size()) {
    // at stays below total, so each pass copies something. With 10 stereo frames, offset 12 and 20
    // samples wanted, at starts at 4; the first pass copies 16 and the second takes 4 from the
    // start.
    const size_t n = std::min<size_t>(out.size() - done, size_t(total - at));
    if (compact_) {
      const int16_t* from = pcm16_.data() + at;
      for (size_t i = 0; i < n; ++i) out[done + i] = float(from[i]) * kFromPcm16;
    } else {
      std::copy_n(samples_.data() + at, n, out.data() + done);
    }
    done += n;
    at = 0;
  }
  return true;
}

// Overwrites samples in place, so the storage does not move and raw sample pointers stay valid.
bool Clip::setData(std::span<const float> in, int64_t offsetFrames) {
  if (frames_ == 0 || offsetFrames < 0) return false;
  const int64_t total = sampleCount();
  int64_t at = (offsetFrames % frames_) * channels_;
  size_t done = 0;
  // A write longer than the clip wraps over itself; only the last lap survives, which is what
  // writing sample by sample would leave too.
  while (done < in.size()) {
    const size_t n = std::min<size_t>(in.size() - done, size_t(total - at));
    if (compact_) {
      for (size_t i = 0; i < n; ++i) pcm16_[size_t(at) + i] = toPcm16(in[done + i]);
    } else {
      std::copy_n(in.data() + done, n, samples_.data() + at);
    }
    done += n;
    at = 0;
  }
  return true;
}

}  // namespace qv
