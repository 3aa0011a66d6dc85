// A fixed-capacity single-producer single-consumer ring of audio commands. The main thread is
// the producer (pushBatch), the audio thread the consumer (pop_rt). Wait-free, no allocation
// after construction.
#pragma once

#include "platform/audio/AudioCommand.h"

#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

namespace qv::audio {

class CommandRing {
 public:
  explicit CommandRing(size_t capacityPowerOfTwo = 16384)
      : slots_(capacityPowerOfTwo), mask_(capacityPowerOfTwo - 1) {}

  // Main thread. Pushes all commands or none, and publishes them with one store so that the
  // audio thread never sees half a batch. False when the ring has no room for the whole batch.
  bool pushBatch(std::span<const Command> commands) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    if (slots_.size() - (head - tail) < commands.size()) return false;
    for (size_t i = 0; i < commands.size(); ++i) slots_[(head + i) & mask_] = commands[i];
    head_.store(head + commands.size(), std::memory_order_release);
    return true;
  }

  // Main thread: how many commands fit now.
  size_t freeSpace() const {
    return slots_.size() - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
  }

  // Audio thread: the number of commands ready now; read them with at_rt and release with
  // consume_rt.
  size_t available_rt() const {
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed);
  }
  const Command& at_rt(size_t i) const { return slots_[(tail_.load(std::memory_order_relaxed) + i) & mask_]; }
  void consume_rt(size_t n) {
    tail_.store(tail_.load(std::memory_order_relaxed) + n, std::memory_order_release);
  }

  size_t capacity() const { return slots_.size(); }

 private:
  std::vector<Command> slots_;
  size_t mask_;
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace qv::audio
