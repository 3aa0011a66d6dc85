// Writes one 16-bit stereo sound file, WAV or RF64, that plays from its first block on: the
// header goes out first and both sizes are brought up to date after every second of audio, so
// a process killed while writing leaves a file that holds all but the last second (and a WAV
// file's remainder comes back with repairWavFile). finish() writes the final sizes, pushes the
// file to the disk and closes it.
//
// One thread at a time: the recording's writer thread, or the main thread of a headless
// render. It does file I/O; never call it from the audio thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/FileStream.h"
#include "platform/wav/WavFormat.h"

namespace qv::wav {

class WavWriter {
 public:
  enum class Container { Wav, Rf64 };
  // What create() does when a file of that name exists.
  enum class Existing { Refuse, Replace };

  struct Format {
    int sampleRate = 44100;
    Container container = Container::Wav;
    SampleScale scale = SampleScale::Headroom;
    // Where writing stops, rounded down to whole frames; 0 for all the container can hold.
    uint64_t maxDataBytes = 0;
  };

  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates `path` and writes the header of an empty file. On failure nothing is left behind
  // (a file it made is removed) and error() says why.
  [[nodiscard]] bool create(const std::filesystem::path& path, const Format& format, Existing existing);

  // Converts `count` interleaved stereo samples (whole frames) and appends them. False when a
  // write failed (error() says why) or the size limit cut them short (full()); the file then
  // takes nothing more, but finish() still gives it a header that matches what it holds.
  [[nodiscard]] bool write(const float* interleaved, size_t count);

  // Final sizes, fsync, close. False (error() set) when any of them failed: the data may not
  // all be on the disk. Without a failed write before, the header matches the samples.
  [[nodiscard]] bool finish();

  bool isOpen() const { return file_.isOpen(); }
  // The size limit was reached: the last write() kept what fit.
  bool full() const { return full_; }
  uint64_t dataBytes() const { return dataBytes_; }
  // The first failure ("" when none).
  const std::string& error() const { return error_; }

 private:
  bool refreshHeader();
  bool fail(const std::string& fallback);

  FileStream file_;
  std::filesystem::path path_;
  Format format_;
  uint64_t maxDataBytes_ = 0;
  uint64_t dataBytes_ = 0;
  uint64_t sinceRefresh_ = 0;
  bool full_ = false;
  bool failed_ = false;
  std::string error_;
  std::vector<uint8_t> bytes_;
};

}  // namespace qv::wav
