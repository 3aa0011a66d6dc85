// The ring of audio commands from the main thread (the producer, pushBatch) to the audio
// thread (the consumer, available_rt / at_rt / consume_rt): a frame's changes go in as one
// batch, all or nothing, so the audio thread applies them together at one block boundary.
// Wait-free, no allocation after construction (SpscRing holds the ordering rules).
#pragma once

#include <cstddef>
#include <span>

#include "platform/audio/AudioCommand.h"
#include "platform/engine/SpscRing.h"

namespace qv::audio {

class CommandRing {
 public:
  // `capacityPowerOfTwo` commands; a power of two.
  explicit CommandRing(size_t capacityPowerOfTwo = 16384) : ring_(capacityPowerOfTwo) {}

  // Main thread. Pushes all commands or none, and publishes them with one store so that the
  // audio thread never sees half a batch. False when the ring has no room for the whole batch.
  [[nodiscard]] bool pushBatch(std::span<const Command> commands) { return ring_.pushAll(commands); }

  // Main thread: how many commands fit now.
  size_t freeSpace() const { return ring_.freeSpace(); }

  // Audio thread: the number of commands ready now; read them with at_rt and release with
  // consume_rt.
  size_t available_rt() const { return ring_.available(); }
  const Command& at_rt(size_t i) const { return ring_.at(i); }
  void consume_rt(size_t n) { ring_.consume(n); }

  size_t capacity() const { return ring_.capacity(); }

 private:
  SpscRing<Command> ring_;
};

}  // namespace qv::audio
