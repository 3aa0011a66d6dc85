// An allowance of decoded samples shared by a batch of decodes (the clips of one preset), so
// the batch as a whole cannot exhaust memory even when every file stays under the per-clip
// limit. A decode takes its clip's samples before it allocates them and gives back what it did
// not use. Any thread: the count is atomic, and several decoders may share one budget.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>

namespace qv {

class DecodeBudget {
 public:
  explicit DecodeBudget(int64_t samples) : total_(samples), left_(samples) { assert(samples >= 0); }

  int64_t total() const { return total_; }
  int64_t left() const { return left_.load(std::memory_order_relaxed); }

  // Takes `samples` from the allowance; false (and nothing taken) when they do not fit.
  [[nodiscard]] bool take(int64_t samples) {
    assert(samples >= 0);
    int64_t have = left_.load(std::memory_order_relaxed);
    while (have >= samples) {
      if (left_.compare_exchange_weak(have, have - samples, std::memory_order_relaxed)) return true;
    }
    return false;
  }

  // Returns samples taken earlier and not used.
  void give(int64_t samples) {
    assert(samples >= 0);
    left_.fetch_add(samples, std::memory_order_relaxed);
  }

 private:
  const int64_t total_;
  std::atomic<int64_t> left_;
};

}  // namespace qv
