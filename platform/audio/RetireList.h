// Things the audio thread may still be using (clips of changed or freed voices, replaced mixer
// graphs, voice slots), kept alive on the main thread until the audio thread has let go of them
// and rendered past any fade-out. Then they are freed here, on the main thread. Main thread only.
//
// Letting go is the batch that drops the object taking effect in full, not merely arriving:
// a command of it stamped with a start frame (a quantized preset change or pad stop) waits in
// the renderer until that frame, and the voice plays the old clip until then. So an entry waits
// for the snapshot's settledBatch, which stays behind while any command of the batch (or of an
// earlier one, which may still reach the object) is held.
#pragma once

#include "platform/audio/AudioSnapshot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qv::audio {

class RetireList {
 public:
  // keep: what to hold; batch: the batch whose application lets go of it; slot: a voice slot
  // to hand back to the free list afterwards (-1 for none).
  void add(std::shared_ptr<const void> keep, uint64_t batch, int slot = -1) {
    entries_.push_back({std::move(keep), batch, 0, slot, false});
  }

  // Frees what the pinned snapshot shows is no longer in use, at least graceFrames after the
  // batch settled (fade-out tails read the old clip that long). Appends freed voice slots.
  void collect(const AudioSnapshot& snapshot, uint64_t graceFrames, std::vector<int>& freedSlots) {
    std::erase_if(entries_, [&](Entry& e) {
      if (snapshot.settledBatch < e.batch) return false;
      if (!e.seen) {
        e.seen = true;
        e.seenClock = snapshot.clock;
        return false;
      }
      if (snapshot.clock < e.seenClock + graceFrames) return false;
      if (e.slot >= 0) freedSlots.push_back(e.slot);
      return true;
    });
  }

  // How many entries hold this object (a clip that only the retire list and the registry
  // still hold counts as unreferenced).
  long holds(const void* object) const {
    long n = 0;
    for (const Entry& e : entries_) n += e.keep.get() == object;
    return n;
  }

  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::shared_ptr<const void> keep;
    uint64_t batch;
    uint64_t seenClock;
    int slot;
    bool seen;
  };
  std::vector<Entry> entries_;
};

}  // namespace qv::audio
