#include "desktop/MixFile.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/log/Log.h"

namespace qv::desktop {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
// The RIFF size field holds the file's length minus 8 bytes in 32 bits. The writer's header is
// 44 bytes; the room kept below the limit is a margin, and it keeps the container chosen for a
// length what it has always been.
constexpr std::int64_t kWavMaxBytes = 0xFFFFFFFFll;
constexpr std::int64_t kHeaderRoom = 4096;
// Samples gathered before they are written: 16384 stereo frames, 128 KiB as float.
constexpr std::size_t kPendingSamples = 16384 * kChannels;

}  // namespace

MixFile::Container MixFile::containerFor(std::int64_t frames, int channels, int bytesPerSample) {
  const std::int64_t frameBytes = static_cast<std::int64_t>(channels) * bytesPerSample;
  if (frames < 0 || frameBytes <= 0) return Container::TooLong;
  // RF64 sizes are 64-bit; file offsets are signed 64 bits, so that is the real ceiling.
  if (frames > (std::numeric_limits<std::int64_t>::max() - kHeaderRoom) / frameBytes) {
    return Container::TooLong;
  }
  return frames * frameBytes + kHeaderRoom <= kWavMaxBytes ? Container::Wav : Container::Rf64;
}

std::int64_t MixFile::plannedFrames(int sampleRate, double seconds) {
  const double frames = std::ceil((seconds + 1.0) * sampleRate);
  // Lengths past the 64-bit range (or not numbers at all) saturate, and containerFor refuses them.
  if (!(frames < 9.0e18)) return std::numeric_limits<std::int64_t>::max();
  return frames > 0 ? static_cast<std::int64_t>(frames) : 0;
}

MixFile::MixFile(const std::filesystem::path& path, int sampleRate, double seconds) {
  const std::int64_t frames = plannedFrames(sampleRate, seconds);
  container_ = containerFor(frames, kChannels, kBytesPerSample);
  if (container_ == Container::TooLong) {
    log::error("cannot write the mix to " + path.string() + ": " + std::to_string(seconds) +
               " s at " + std::to_string(sampleRate) + " Hz is longer than any sound file can hold");
    return;
  }
  wav::WavWriter::Format format;
  format.sampleRate = sampleRate;
  format.container = container_ == Container::Wav ? wav::WavWriter::Container::Wav : wav::WavWriter::Container::Rf64;
  // Full scale and clipped past it, as the render has always been written.
  format.scale = wav::SampleScale::FullScale;
  if (!file_.create(path, format, wav::WavWriter::Existing::Replace)) {
    log::error("cannot write the mix to " + path.string() + ": " + file_.error());
    return;
  }
  opened_ = true;
  framesLeft_ = (kWavMaxBytes - kHeaderRoom) / (kChannels * kBytesPerSample);
  if (container_ == Container::Rf64) {
    log::info("the mix is longer than a WAV file can hold; writing " + path.string() + " as RF64");
  }
  pending_.reserve(kPendingSamples + 8192);
  handed_.reserve(kPendingSamples + 8192);
  writer_ = std::thread([this] { writerLoop(); });
}

MixFile::~MixFile() {
  if (opened_ && writer_.joinable()) static_cast<void>(waitForWriter());
  if (opened_ && file_.isOpen()) static_cast<void>(finish());
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    writer_.join();
  }
}

void MixFile::writerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return busy_ || stop_; });
    if (!busy_) return;
    // The piece is the writer's while busy_: the main thread touches neither it nor the file.
    lock.unlock();
    const bool wrote = file_.write(handed_.data(), handed_.size());
    handed_.clear();
    lock.lock();
    if (!wrote && !writeFailed_) {
      writeFailed_ = true;
      writeError_ = file_.error();
    }
    busy_ = false;
    changed_.notify_all();
  }
}

bool MixFile::waitForWriter() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (writeFailed_ && !failed_) {
    failed_ = true;
    log::error("writing the mix failed: " + writeError_);
  }
  return !writeFailed_;
}

bool MixFile::flush() {
  if (!opened_ || failed_) return false;
  // The writer converts and writes one piece while the next is gathered: the main thread
  // waits here only when the disk is slower than the render.
  if (!waitForWriter()) return false;
  if (pending_.empty()) return true;
  {
    std::lock_guard lock(mutex_);
    std::swap(pending_, handed_);
    busy_ = true;
  }
  changed_.notify_all();
  return true;
}

bool MixFile::finish() {
  if (!opened_ || !file_.isOpen()) return false;
  // Whatever happens the writer thread is idle before the file is finished.
  bool flushed = waitForWriter();
  flushed = flush() && flushed;
  flushed = waitForWriter() && flushed;
  if (!file_.finish()) {
    if (!failed_) log::error("writing the mix failed: " + file_.error());
    failed_ = true;
    return false;
  }
  return flushed;
}

bool MixFile::write(std::span<const float> interleaved) {
  if (!opened_ || failed_) return false;
  const auto frames = static_cast<std::int64_t>(interleaved.size() / kChannels);
  if (container_ == Container::Wav) {
    // Only a render that runs past its planned length gets here; stopping keeps the file a
    // valid WAV instead of one whose header wraps to a few minutes.
    if (frames > framesLeft_) {
      failed_ = true;
      log::error("the mix outgrew what a WAV file can hold; the file ends here");
      return false;
    }
    framesLeft_ -= frames;
  }
  // A render hands over one device block at a time; gathered into larger writes the file
  // costs a system call per few hundred milliseconds of audio instead of one per block.
  pending_.insert(pending_.end(), interleaved.begin(), interleaved.end());
  if (pending_.size() < kPendingSamples) return true;
  return flush();
}

}  // namespace qv::desktop
