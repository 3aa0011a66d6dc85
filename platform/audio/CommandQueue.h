// The main thread's outgoing audio commands for the current frame. Components push commands as
// they change things; AudioEngine::endFrame() sends them as one batch (ending in EndBatch) and
// the batch id then moves on. Main thread only.
#pragma once

#include "platform/audio/CommandRing.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace qv::audio {

class CommandQueue {
 public:
  CommandQueue() { pending_.reserve(4096); }

  void push(const Command& command) {
    pending_.push_back(command);
    pending_.back().at = startFrame_;
    pending_.back().batch = nextBatch_;
  }

  // Every command pushed until this is set back to 0 carries `frame` as its start frame on the
  // output clock (a quantized start or stop).
  void setStartFrame(uint64_t frame) { startFrame_ = frame; }
  uint64_t startFrame() const { return startFrame_; }

  // The id that the batch being collected now will carry. Batch ids start at 1, so a snapshot
  // with appliedBatch 0 has applied nothing.
  uint64_t pendingBatch() const { return nextBatch_; }

  // Sends the frame's commands. When the ring is too full the batch stays queued and merges
  // with the next frame's (same id), so commands are never reordered. A batch that has grown to
  // half the ring (a stalled device, or a frame of very many changes) could soon never fit
  // whole: then what fits goes now, oldest first, and the rest follows; the device applies
  // such a batch over several blocks rather than never.
  [[nodiscard]] bool flush(CommandRing& ring) {
    if (pending_.empty()) return true;
    Command end;
    end.type = CommandType::EndBatch;
    end.clock = nextBatch_;
    pending_.push_back(end);
    if (!ring.pushBatch(pending_)) {
      pending_.pop_back();
      if (pending_.size() >= ring.capacity() / 2) {
        size_t part = std::min(ring.freeSpace(), pending_.size());
        if (part > 0 && ring.pushBatch(std::span<const Command>(pending_.data(), part))) {
          pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(part));
        }
      }
      return false;
    }
    pending_.clear();
    ++nextBatch_;
    return true;
  }

  size_t size() const { return pending_.size(); }

 private:
  std::vector<Command> pending_;
  uint64_t nextBatch_ = 1;
  uint64_t startFrame_ = 0;
};

}  // namespace qv::audio
