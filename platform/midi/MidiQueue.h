// The queue of MIDI messages from the MIDI thread (RtMidi's callback, push_rt) to the main
// thread (pop), in arrival order. Wait-free, no allocation after construction (SpscRing holds
// the ordering rules). A push into a full queue drops the message and counts it; the main
// thread reads the count and says so once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/engine/SpscRing.h"
#include "platform/midi/MidiMessage.h"

namespace qv::midi {

class MidiQueue {
 public:
  // Room for a burst of 2048 notes, each with its note off.
  static constexpr size_t kDefaultCapacity = 4096;

  // `capacityPowerOfTwo` messages; a power of two.
  explicit MidiQueue(size_t capacityPowerOfTwo = kDefaultCapacity) : ring_(capacityPowerOfTwo) {}

  // MIDI thread. False (and counted) when the queue is full.
  bool push_rt(const MidiMessage& m) {
    if (ring_.push(m)) return true;
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }

  // Main thread. The oldest message, or false when there is none.
  [[nodiscard]] bool pop(MidiMessage& out) { return ring_.pop(out); }

  // Main thread. Whether a message waits (a sleeping frame loop asks before it sleeps on).
  bool empty() const { return ring_.available() == 0; }

  // Any thread: messages dropped on a full queue since the start.
  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
  size_t capacity() const { return ring_.capacity(); }

 private:
  SpscRing<MidiMessage> ring_;
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace qv::midi
