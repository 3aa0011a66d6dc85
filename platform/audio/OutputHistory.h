// The newest output samples of the final mix, for the spectrum and level meter. The audio
// thread appends each block (write_rt); the main thread copies the newest samples of one
// channel (readNewest). Lock-free and race-free: every sample is a relaxed-order atomic, and
// two counters around each block tell the reader whether the writer overtook its copy (then it
// tries again, and reports failure when overtaken every time).
// Threads: write_rt on the audio thread (one writer); readNewest and framesWritten on any
// other thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace qv::audio {

class OutputHistory {
 public:
  // capacityFrames is rounded up to a power of two (at least 64).
  explicit OutputHistory(int capacityFrames = 32768, int channels = 2);

  // Audio thread.
  void write_rt(const float* interleaved, int frames);

  // Fills out with the newest out.size() samples of channel (oldest first). Samples from
  // before the first block are 0. False for a bad channel, a request larger than half the
  // history, or a copy the writer overtook on every try (out then holds no usable data).
  bool readNewest(int channel, std::span<float> out) const;

  uint64_t framesWritten() const { return written_.load(std::memory_order_acquire); }
  int capacityFrames() const { return int(capacity_); }
  int channels() const { return channels_; }

 private:
  uint64_t capacity_;
  int channels_;
  std::vector<std::atomic<float>> samples_;
  // Frames the writer has begun to write (raised before a block's samples) and frames written
  // (raised after them).
  std::atomic<uint64_t> begun_{0};
  std::atomic<uint64_t> written_{0};
};

}  // namespace qv::audio
