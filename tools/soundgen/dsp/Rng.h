#pragma once
// Rng: the generator's only source of randomness (noise, humanising, variations).
// Called from the generator's worker threads; each job owns its own Rng, seeded from
// the names of what it renders, so a file's bytes never depend on scheduling.
// The mapping from bits to numbers is written out here on purpose: std distributions
// differ between standard libraries, and the library must be byte-identical everywhere.

#include <cstdint>
#include <string_view>

namespace qv::soundgen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}

  // SplitMix64: tiny state, good statistics, and trivially reproducible.
  uint64_t nextU64() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1) with 53 bits of precision.
  double uniform() { return static_cast<double>(nextU64() >> 11) * 0x1.0p-53; }

  // Uniform in [-1, 1): white noise samples.
  float bipolar() { return static_cast<float>(uniform() * 2.0 - 1.0); }

  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

  // Integer in [0, n); n must be positive.
  int below(int n) { return static_cast<int>(uniform() * n); }

  bool chance(double p) { return uniform() < p; }

 private:
  uint64_t state_;
};

// FNV-1a over a name, mixed with a salt: stable seeds for named jobs.
inline uint64_t seedFrom(std::string_view name, uint64_t salt = 0) {
  uint64_t h = 0xcbf29ce484222325ull ^ (salt * 0x100000001b3ull);
  for (unsigned char c : name) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace qv::soundgen
