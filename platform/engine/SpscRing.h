// A fixed-capacity single-producer single-consumer ring: one thread pushes, one other thread
// takes, neither ever waits, locks or allocates after construction. The audio engine's command
// ring, the MIDI input queues and the recorder's sample ring are thin wrappers of it.
//
// The one ordering rule, for every use: the producer writes the slots, then publishes them with
// a release store of `head_`; the consumer's acquire load of `head_` makes those slots visible
// before it reads them. The consumer hands slots back with a release store of `tail_`; the
// producer's acquire load of `tail_` makes sure the consumer is done with a slot before it is
// written again. Positions only grow (wrapping at 2^64 is centuries away); a slot is
// `position & mask`.
//
// Threads: push*, freeSpace: the producer only. available, at, consume, pop*: the consumer only.
// capacity: any thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace qv {

template <typename T>
class SpscRing {
  static_assert(std::is_trivially_copyable_v<T>, "slots are copied as plain values");

 public:
  // `capacity` must be a power of two (positions map to slots by a mask).
  explicit SpscRing(size_t capacity) : slots_(capacity), mask_(capacity - 1) {
    assert(capacity > 0 && (capacity & mask_) == 0 && "SpscRing capacity must be a power of two");
  }
  SpscRing(const SpscRing&) = delete;
  SpscRing& operator=(const SpscRing&) = delete;

  // Producer. Writes every item or none, and publishes them with one store, so the consumer
  // never sees part of the batch. False when the whole batch does not fit.
  [[nodiscard]] bool pushAll(std::span<const T> items) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    if (slots_.size() - (head - tail) < items.size()) return false;
    const size_t start = head & mask_;
    const size_t first = std::min(items.size(), slots_.size() - start);
    std::copy_n(items.begin(), first, slots_.begin() + std::ptrdiff_t(start));
    std::copy(items.begin() + std::ptrdiff_t(first), items.end(), slots_.begin());
    head_.store(head + items.size(), std::memory_order_release);
    return true;
  }
  [[nodiscard]] bool push(const T& item) { return pushAll(std::span<const T>(&item, 1)); }

  // Producer: how many items fit now.
  size_t freeSpace() const {
    return slots_.size() - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
  }

  // Consumer: the items ready now; read them in place with at() and hand them back with consume().
  size_t available() const {
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed);
  }
  const T& at(size_t i) const {
    assert(i < available());
    return slots_[(tail_.load(std::memory_order_relaxed) + i) & mask_];
  }
  void consume(size_t n) {
    assert(n <= available());
    tail_.store(tail_.load(std::memory_order_relaxed) + n, std::memory_order_release);
  }

  // Consumer: moves up to `max` items into `out`, oldest first; returns how many.
  [[nodiscard]] size_t popInto(T* out, size_t max) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t n = std::min(max, head_.load(std::memory_order_acquire) - tail);
    const size_t start = tail & mask_;
    const size_t first = std::min(n, slots_.size() - start);
    std::copy_n(slots_.begin() + std::ptrdiff_t(start), first, out);
    // Only a batch that wraps has a second part (the test also keeps GCC's -O3 bounds check
    // from seeing a copy of "n - first" items it cannot prove small).
    if (n > first) std::copy_n(slots_.begin(), n - first, out + first);
    tail_.store(tail + n, std::memory_order_release);
    return n;
  }
  [[nodiscard]] bool pop(T& out) { return popInto(&out, 1) == 1; }

  size_t capacity() const { return slots_.size(); }

 private:
  std::vector<T> slots_;
  const size_t mask_;
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace qv
