// The headless render's output: the final mix written as a 16-bit stereo WAV with libsndfile.
// Main thread (the offline device renders on it).
#pragma once

#include <filesystem>
#include <span>

typedef struct sf_private_tag SNDFILE;

namespace qv::desktop {

class MixFile {
 public:
  MixFile(const std::filesystem::path& path, int sampleRate);
  ~MixFile();
  MixFile(const MixFile&) = delete;
  MixFile& operator=(const MixFile&) = delete;

  bool ok() const { return file_ != nullptr; }
  // Interleaved stereo float; false (logged once) when the disk refuses.
  bool write(std::span<const float> interleaved);

 private:
  SNDFILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace qv::desktop
