// The spectrum of the final mix for displays: N magnitudes (N a power of two, 64..8192) of one
// channel, from the newest 2N output samples under a Blackman-Harris window, by a real FFT
// (kissfft). Bin k covers k * rate / (2N) Hz.
//
// Scale: magnitude = |X[k]| / sum(window), so a full-scale sine (amplitude 1) centred on a bin
// reads 0.5 in that bin (a sine between two bins reads a little less, down to about 0.4), and
// silence reads 0.
// Main thread only: it reads the published output history and computes on the caller's thread.
// The FFT set-up and window for a size are made on first use and kept.
#pragma once

#include "platform/audio/OutputHistory.h"

#include <memory>
#include <span>
#include <vector>

namespace qv::audio {

class FrequencyAnalyzer {
 public:
  explicit FrequencyAnalyzer(const OutputHistory& history);
  ~FrequencyAnalyzer();
  FrequencyAnalyzer(const FrequencyAnalyzer&) = delete;
  FrequencyAnalyzer& operator=(const FrequencyAnalyzer&) = delete;

  // Fills out (its size is N). False, with a log line, for a size that is not a power of two
  // in 64..8192 or a channel the output does not have; out is then left as it was.
  [[nodiscard]] bool compute(std::span<float> out, int channel);

  // The same analysis of given samples (2N of them); for tests and offline tools.
  [[nodiscard]] bool analyse(std::span<const float> samples, std::span<float> out);

 private:
  struct Plan;
  Plan* planFor(int n);

  const OutputHistory& history_;
  std::vector<std::unique_ptr<Plan>> plans_;
  std::vector<float> input_;
};

}  // namespace qv::audio
