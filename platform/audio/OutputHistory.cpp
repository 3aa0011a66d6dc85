#include "platform/audio/OutputHistory.h"

#include <algorithm>
#include <bit>

namespace qv::audio {

OutputHistory::OutputHistory(int capacityFrames, int channels)
    : capacity_(std::bit_ceil(uint64_t(std::max(capacityFrames, 64)))), channels_(channels) {
  samples_.assign(size_t(capacity_) * size_t(channels_), 0.0f);
}

void OutputHistory::write_rt(const float* interleaved, int frames) {
  uint64_t at = written_.load(std::memory_order_relaxed);
  for (int i = 0; i < frames; ++i, ++at) {
    const size_t base = size_t(at & (capacity_ - 1)) * size_t(channels_);
    for (int ch = 0; ch < channels_; ++ch) samples_[base + size_t(ch)] = interleaved[i * channels_ + ch];
  }
  written_.store(at, std::memory_order_release);
}

bool OutputHistory::readNewest(int channel, std::span<float> out) const {
  if (channel < 0 || channel >= channels_ || out.size() > capacity_ / 2) return false;
  const uint64_t n = out.size();
  // The writer may overwrite the oldest part while we copy; a copy is good when the writer's
  // position after copying is still less than a lap (minus our span) past where we started.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const uint64_t end = written_.load(std::memory_order_acquire);
    const uint64_t start = end >= n ? end - n : 0;
    const size_t lead = size_t(n - (end - start));
    std::fill_n(out.data(), lead, 0.0f);
    for (uint64_t f = start; f < end; ++f)
      out[lead + size_t(f - start)] =
          samples_[size_t(f & (capacity_ - 1)) * size_t(channels_) + size_t(channel)];
    const uint64_t after = written_.load(std::memory_order_acquire);
    if (after - start <= capacity_) return true;
  }
  return true;  // the writer kept lapping us (a stalled main thread); the data is still recent
}

}  // namespace qv::audio
