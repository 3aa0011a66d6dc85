// The process's source of random choices (random starts, random loops after a preset change),
// offered as a runtime service so that one seed repeats a whole run. Same numbers for the same
// seed on every platform: the mapping to a range is our own, not the standard library's
// distributions, whose output differs between implementations.
//
// Main thread only.
#pragma once

#include <cassert>
#include <cstdint>
#include <random>

namespace qv {

class RandomSource {
 public:
  explicit RandomSource(uint32_t seed) : seed_(seed), engine_(seed) {}

  uint32_t seed() const { return seed_; }
  void reseed(uint32_t seed) {
    seed_ = seed;
    engine_.seed(seed);
  }

  // A uniform integer in [0, count), count >= 1 (multiply-shift on a 32-bit draw).
  int below(int count) {
    assert(count >= 1);
    if (count <= 1) return 0;
    return static_cast<int>((static_cast<uint64_t>(engine_()) * static_cast<uint64_t>(count)) >> 32);
  }

  // A seed for runs that were not given one.
  static uint32_t freshSeed() { return std::random_device{}(); }

 private:
  uint32_t seed_;
  std::mt19937 engine_;
};

}  // namespace qv
