#include "platform/audio/OutputHistory.h"

#include <algorithm>
#include <bit>

namespace qv::audio {

namespace {
constexpr int kReadTries = 4;
}  // namespace

OutputHistory::OutputHistory(int capacityFrames, int channels)
    : capacity_(std::bit_ceil(uint64_t(std::max(capacityFrames, 64)))),
      channels_(channels),
      samples_(size_t(capacity_) * size_t(channels_)) {}

void OutputHistory::write_rt(const float* interleaved, int frames) {
  const uint64_t from = written_.load(std::memory_order_relaxed);
  const uint64_t to = from + uint64_t(frames);
  begun_.store(to, std::memory_order_relaxed);
  // Each sample is stored with release order, after begun_: a reader that loads (acquire) a
  // sample of this block also sees begun_ at least at its end, so it knows it was overtaken.
  // On x86 a release store is a plain store.
  uint64_t at = from;
  for (int i = 0; i < frames; ++i, ++at) {
    const size_t base = size_t(at & (capacity_ - 1)) * size_t(channels_);
    for (int ch = 0; ch < channels_; ++ch)
      samples_[base + size_t(ch)].store(interleaved[i * channels_ + ch], std::memory_order_release);
  }
  written_.store(to, std::memory_order_release);
}

bool OutputHistory::readNewest(int channel, std::span<float> out) const {
  if (channel < 0 || channel >= channels_ || out.size() > capacity_ / 2) return false;
  const uint64_t n = out.size();
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    // Every frame below `end` has been written (acquire pairs with the writer's release).
    const uint64_t end = written_.load(std::memory_order_acquire);
    const uint64_t start = end >= n ? end - n : 0;
    const size_t lead = size_t(n - (end - start));
    std::fill_n(out.data(), lead, 0.0f);
    for (uint64_t f = start; f < end; ++f)
      out[lead + size_t(f - start)] =
          samples_[size_t(f & (capacity_ - 1)) * size_t(channels_) + size_t(channel)].load(std::memory_order_acquire);
    // Frame f shares its slot with f + capacity. If the writer has begun any frame at or past
    // start + capacity, some slot copied may hold a newer frame, whole or in part; a sample
    // loaded from such a block makes that begun_ visible here.
    const uint64_t begun = begun_.load(std::memory_order_relaxed);
    if (begun <= start + capacity_) return true;
  }
  return false;
}

}  // namespace qv::audio
