#include "desktop/MixFile.h"

#include <sndfile.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/log/Log.h"

namespace qv::desktop {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
// The RIFF size field holds the file's length minus 8 bytes in 32 bits. libsndfile writes a
// 44-byte header for 16-bit PCM; the room left for other chunks it may add keeps a file that
// is close to the limit from wrapping.
constexpr std::int64_t kWavMaxBytes = 0xFFFFFFFFll;
constexpr std::int64_t kHeaderRoom = 4096;
// Samples gathered before they are written: 16384 stereo frames, 128 KiB as float.
constexpr std::size_t kPendingSamples = 16384 * kChannels;

}  // namespace

MixFile::Container MixFile::containerFor(std::int64_t frames, int channels, int bytesPerSample) {
  const std::int64_t frameBytes = static_cast<std::int64_t>(channels) * bytesPerSample;
  if (frames < 0 || frameBytes <= 0) return Container::TooLong;
  // RF64 sizes are 64-bit; sf_count_t counts in signed 64 bits, so that is the real ceiling.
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
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = kChannels;
  info.format = (container_ == Container::Wav ? SF_FORMAT_WAV : SF_FORMAT_RF64) | SF_FORMAT_PCM_16;
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file_) {
    log::error("cannot write the mix to " + path.string() + ": " + sf_strerror(nullptr));
    return;
  }
  framesLeft_ = (kWavMaxBytes - kHeaderRoom) / (kChannels * kBytesPerSample);
  if (container_ == Container::Rf64) {
    log::info("the mix is longer than a WAV file can hold; writing " + path.string() + " as RF64");
  }
  // Clip rather than wrap when a float sample goes past full scale.
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  pending_.reserve(kPendingSamples + 8192);
}

MixFile::~MixFile() {
  flush();
  if (file_) sf_close(file_);
}

bool MixFile::flush() {
  if (!file_ || failed_) return false;
  const sf_count_t frames = static_cast<sf_count_t>(pending_.size() / kChannels);
  if (frames == 0) return true;
  const sf_count_t written = sf_writef_float(file_, pending_.data(), frames);
  pending_.clear();
  if (written != frames) {
    failed_ = true;
    log::error(std::string("writing the mix failed: ") + sf_strerror(file_));
    return false;
  }
  return true;
}

bool MixFile::write(std::span<const float> interleaved) {
  if (!file_ || failed_) return false;
  sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / kChannels);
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
