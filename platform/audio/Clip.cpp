#include "platform/audio/Clip.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cassert>

namespace qv {

std::shared_ptr<Clip> Clip::create(std::string name, int64_t frames, int channels, int rate, bool streamed) {
  if (frames < 0 || channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
    log::error("Clip \"" + name + "\" not created: frames " + std::to_string(frames) + ", channels " +
               std::to_string(channels) + ", rate " + std::to_string(rate) +
               " (need frames >= 0, 1..8 channels, 1000..384000 Hz)");
    return nullptr;
  }
  // 2^31 samples is far beyond any clip the app makes; refusing keeps the sample index math
  // inside 64 bits with room to spare and turns a bogus length into a message, not an OOM.
  if (frames * channels > (int64_t(1) << 31)) {
    log::error("Clip \"" + name + "\" not created: " + std::to_string(frames) + " frames is too long");
    return nullptr;
  }
  return std::make_shared<Clip>(std::move(name), frames, channels, rate, streamed);
}

Clip::Clip(std::string name, int64_t frames, int channels, int rate, bool streamed)
    : name_(std::move(name)),
      frames_(frames),
      channels_(channels),
      rate_(rate),
      streamed_(streamed),
      samples_(size_t(frames * channels), 0.0f) {}

void Clip::shorten(int64_t frames) {
  assert(frames >= 0);
  if (frames >= frames_) return;
  frames_ = frames;
  samples_.resize(size_t(frames * channels_));
}

bool Clip::getData(std::span<float> out, int64_t offsetFrames) const {
  if (frames_ == 0 || offsetFrames < 0) return false;
  const int64_t total = sampleCount();
  int64_t at = (offsetFrames % frames_) * channels_;
  size_t done = 0;
  while (done < out.size()) {
    const size_t n = std::min<size_t>(out.size() - done, size_t(total - at));
    std::copy_n(samples_.data() + at, n, out.data() + done);
    done += n;
    at = 0;
  }
  return true;
}

bool Clip::setData(std::span<const float> in, int64_t offsetFrames) {
  if (frames_ == 0 || offsetFrames < 0) return false;
  const int64_t total = sampleCount();
  int64_t at = (offsetFrames % frames_) * channels_;
  size_t done = 0;
  // A write longer than the clip wraps over itself; only the last lap survives, which is what
  // writing sample by sample would leave too.
  while (done < in.size()) {
    const size_t n = std::min<size_t>(in.size() - done, size_t(total - at));
    std::copy_n(in.data() + done, n, samples_.data() + at);
    done += n;
    at = 0;
  }
  return true;
}

}  // namespace qv
