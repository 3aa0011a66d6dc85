// The newest output samples of the final mix, for the spectrum and level meter. The audio
// thread appends each block (write_rt); the main thread copies the newest samples of one
// channel (readNewest). Lock-free: the reader retries if the writer lapped it while copying.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace qv::audio {

class OutputHistory {
 public:
  // capacityFrames is rounded up to a power of two.
  explicit OutputHistory(int capacityFrames = 32768, int channels = 2);

  // Audio thread.
  void write_rt(const float* interleaved, int frames);

  // Main thread: fills out with the newest out.size() samples of channel (oldest first).
  // Samples from before the first block are 0. False for a bad channel or a request larger
  // than the history.
  bool readNewest(int channel, std::span<float> out) const;

  uint64_t framesWritten() const { return written_.load(std::memory_order_acquire); }
  int capacityFrames() const { return int(capacity_); }

 private:
  std::vector<float> samples_;
  uint64_t capacity_;
  int channels_;
  std::atomic<uint64_t> written_{0};
};

}  // namespace qv::audio
