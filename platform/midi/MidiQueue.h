// A fixed-capacity single-producer single-consumer queue of MIDI messages: the MIDI thread
// (RtMidi's callback) pushes with push_rt, the main thread takes them in the same order with
// pop. Wait-free, no allocation after construction. A push into a full queue drops the message
// and counts it; the main thread reads the count and says so once.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/midi/MidiMessage.h"

namespace qv::midi {

class MidiQueue {
 public:
  // Room for a burst of 2048 notes, each with its note off.
  static constexpr size_t kDefaultCapacity = 4096;

  explicit MidiQueue(size_t capacityPowerOfTwo = kDefaultCapacity)
      : slots_(capacityPowerOfTwo), mask_(capacityPowerOfTwo - 1) {
    assert(capacityPowerOfTwo > 0 && (capacityPowerOfTwo & mask_) == 0);
  }

  // MIDI thread. False (and counted) when the queue is full.
  bool push_rt(const MidiMessage& m) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    if (head - tail >= slots_.size()) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    slots_[head & mask_] = m;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Main thread. The oldest message, or false when there is none.
  bool pop(MidiMessage& out) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    out = slots_[tail & mask_];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Main thread. Whether a message waits (a sleeping frame loop asks before it sleeps on).
  bool empty() const { return tail_.load(std::memory_order_relaxed) == head_.load(std::memory_order_acquire); }

  // Any thread: messages dropped on a full queue since the start.
  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
  size_t capacity() const { return slots_.size(); }

 private:
  std::vector<MidiMessage> slots_;
  size_t mask_;
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace qv::midi
