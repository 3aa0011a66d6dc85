// A lock-free triple buffer: one writer publishes whole values, one reader pins the newest one.
// The audio thread writes the engine snapshot after each block; the main thread pins it once
// per frame. Neither side ever waits.
#pragma once

#include <atomic>
#include <cstdint>

namespace qv::audio {

template <class T>
class TripleBuffer {
 public:
  // Writer: the buffer to fill. It holds stale data: fill every field before publish().
  T& writeBuffer() { return buffers_[back_]; }
  void publish() { back_ = middle_.exchange(uint8_t(back_ | kFresh), std::memory_order_acq_rel) & kIndex; }

  // Reader: takes the newest published value if there is one; false if nothing new.
  bool pin() {
    if (!(middle_.load(std::memory_order_acquire) & kFresh)) return false;
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
    return true;
  }
  const T& pinned() const { return buffers_[front_]; }

 private:
  static constexpr uint8_t kFresh = 4;
  static constexpr uint8_t kIndex = 3;
  T buffers_[3]{};
  uint8_t back_ = 0;
  uint8_t front_ = 2;
  std::atomic<uint8_t> middle_{1};
};

}  // namespace qv::audio
