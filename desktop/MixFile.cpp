#include "desktop/MixFile.h"

#include <sndfile.h>

#include <string>

#include "platform/log/Log.h"

namespace qv::desktop {

MixFile::MixFile(const std::filesystem::path& path, int sampleRate) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file_) {
    log::error("cannot write the mix to " + path.string() + ": " + sf_strerror(nullptr));
    return;
  }
  // Clip rather than wrap when a float sample goes past full scale.
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

MixFile::~MixFile() {
  if (file_) sf_close(file_);
}

bool MixFile::write(std::span<const float> interleaved) {
  if (!file_ || failed_) return false;
  sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / 2);
  if (sf_writef_float(file_, interleaved.data(), frames) != frames) {
    failed_ = true;
    log::error(std::string("writing the mix failed: ") + sf_strerror(file_));
    return false;
  }
  return true;
}

}  // namespace qv::desktop
