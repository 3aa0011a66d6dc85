// A fixed-capacity single-producer single-consumer ring of float samples between the audio
// thread (the producer: the output tap copies each block of the final mix in) and the
// recording's writer thread (the consumer). Wait-free, no allocation after construction.
#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <vector>

namespace qv::recording {

class SampleRing {
 public:
  // `capacity` is rounded up to a power of two. Main thread, before either side runs.
  explicit SampleRing(size_t capacity) {
    size_t c = 1;
    while (c < capacity) c <<= 1;
    data_.assign(c, 0.f);
    mask_ = c - 1;
  }

  // Audio thread. Copies all `n` samples or none (a block is never split, so the file never
  // holds half a frame); false when there is no room.
  bool push_rt(const float* samples, size_t n) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    if (data_.size() - (head - tail) < n) return false;
    const size_t start = head & mask_;
    const size_t first = std::min(n, data_.size() - start);
    std::copy(samples, samples + first, data_.begin() + static_cast<std::ptrdiff_t>(start));
    std::copy(samples + first, samples + n, data_.begin());
    head_.store(head + n, std::memory_order_release);
    return true;
  }

  // Writer thread. Moves up to `max` samples into `out`; returns how many.
  size_t pop(float* out, size_t max) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t head = head_.load(std::memory_order_acquire);
    const size_t n = std::min(max, head - tail);
    const size_t start = tail & mask_;
    const size_t first = std::min(n, data_.size() - start);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), first, out);
    std::copy_n(data_.begin(), n - first, out + first);
    tail_.store(tail + n, std::memory_order_release);
    return n;
  }

  // Either thread: samples waiting now.
  size_t available() const {
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
  }
  size_t capacity() const { return data_.size(); }

 private:
  std::vector<float> data_;
  size_t mask_ = 0;
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace qv::recording
