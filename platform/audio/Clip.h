// A clip: interleaved float samples with a name, a channel count and a sample rate.
// Clips are shared (std::shared_ptr<Clip>); the audio thread reads samples through raw pointers
// that the engine keeps valid (see AudioEngine's retire list), so a clip is never freed there.
// Main thread: everything. Microphone capture thread: writes samples of the clip it fills.
// Audio thread: reads samples() only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qv {

class Clip {
 public:
  // Returns nullptr (and logs why) for negative frames, 0 or more than 8 channels, or a rate
  // outside 1000..384000 Hz. A clip of 0 frames is allowed (a decoder may produce one).
  static std::shared_ptr<Clip> create(std::string name, int64_t frames, int channels, int rate,
                                      bool streamed = false);

  Clip(std::string name, int64_t frames, int channels, int rate, bool streamed);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  int64_t frames() const { return frames_; }
  int channels() const { return channels_; }
  int rate() const { return rate_; }
  bool streamed() const { return streamed_; }
  double length() const { return rate_ > 0 ? double(frames_) / double(rate_) : 0.0; }
  int64_t sampleCount() const { return frames_ * channels_; }

  // Copies out.size() interleaved samples starting at frame offsetFrames. A read that runs past
  // the end continues from the start (the offset is taken modulo the clip). False for an empty
  // clip or a negative offset.
  bool getData(std::span<float> out, int64_t offsetFrames) const;
  // Writes in.size() interleaved samples at frame offsetFrames, wrapping the same way.
  bool setData(std::span<const float> in, int64_t offsetFrames);

  // Drops the frames from `frames` on. For a decoder that sized the clip for a length it could
  // only estimate, before the clip is shared with any voice. The memory stays reserved.
  void shorten(int64_t frames);

  const float* samples() const { return samples_.data(); }
  float* samples() { return samples_.data(); }

 private:
  std::string name_;
  int64_t frames_;
  int channels_;
  int rate_;
  bool streamed_;
  std::vector<float> samples_;
};

using ClipPtr = std::shared_ptr<Clip>;

}  // namespace qv
