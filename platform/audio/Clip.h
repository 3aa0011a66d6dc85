// A clip: interleaved samples with a name, a channel count and a sample rate. The samples are
// floats, or for a clip decoded from a 16-bit file, 16-bit integers (`compact()`: half the
// memory; sample s reads as s / 32768, exactly what the float decode of the same file gives).
// Voices play both kinds; microphone capture and recordings use float clips.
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

#include "platform/audio/SampleAllocator.h"

namespace qv {

class Clip {
 public:
  // Returns nullptr (and logs why) for negative frames, 0 or more than 8 channels, or a rate
  // outside 1000..384000 Hz. A clip of 0 frames is allowed (a decoder may produce one).
  static std::shared_ptr<Clip> create(std::string name, int64_t frames, int channels, int rate,
                                      bool streamed = false);
  // The same with 16-bit storage.
  static std::shared_ptr<Clip> createCompact(std::string name, int64_t frames, int channels, int rate,
                                             bool streamed = false);

  Clip(std::string name, int64_t frames, int channels, int rate, bool streamed, bool compact = false);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  int64_t frames() const { return frames_; }
  int channels() const { return channels_; }
  int rate() const { return rate_; }
  bool streamed() const { return streamed_; }
  double length() const { return rate_ > 0 ? double(frames_) / double(rate_) : 0.0; }
  int64_t sampleCount() const { return frames_ * channels_; }
  bool compact() const { return compact_; }
  // The memory the samples take, in bytes.
  size_t storageBytes() const { return size_t(sampleCount()) * (compact_ ? sizeof(int16_t) : sizeof(float)); }

  // Copies out.size() interleaved samples starting at frame offsetFrames. A read that runs past
  // the end continues from the start (the offset is taken modulo the clip). False for an empty
  // clip or a negative offset.
  bool getData(std::span<float> out, int64_t offsetFrames) const;
  // Writes in.size() interleaved samples at frame offsetFrames, wrapping the same way (a
  // compact clip rounds them to 16 bits, clamped to -1..32767/32768).
  bool setData(std::span<const float> in, int64_t offsetFrames);

  // Drops the frames from `frames` on. For a decoder that sized the clip for a length it could
  // only estimate, before the clip is shared with any voice. The memory stays reserved.
  void shorten(int64_t frames);

  // The float samples; nullptr for a compact clip.
  const float* samples() const { return compact_ ? nullptr : samples_.data(); }
  float* samples() { return compact_ ? nullptr : samples_.data(); }
  // The 16-bit samples; nullptr for a float clip.
  const int16_t* compactSamples() const { return compact_ ? pcm16_.data() : nullptr; }
  int16_t* compactSamples() { return compact_ ? pcm16_.data() : nullptr; }

 private:
  std::string name_;
  int64_t frames_;
  int channels_;
  int rate_;
  bool streamed_;
  bool compact_;
  // A mapping of their own from 64 KiB on (SampleAllocator): a freed clip leaves the process.
  std::vector<float, SampleAllocator<float>> samples_;
  std::vector<int16_t, SampleAllocator<int16_t>> pcm16_;
};

using ClipPtr = std::shared_ptr<Clip>;

}  // namespace qv
