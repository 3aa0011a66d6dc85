/*
 * Converts a float stereo buffer to interleaved 16-bit samples in memory, then writes them to a
 * FLAC file in one call.
 */
#include "tools/soundgen/render/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qv::soundgen {

bool writeFlac(const std::string& path, const StereoBuffer& buf, std::string& error) {
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    error = std::string("cannot create ") + path + ": " + sf_strerror(nullptr);
    return false;
  }
  std::vector<int16_t> pcm(static_cast<size_t>(buf.frames()) * 2);
  for (int64_t i = 0; i < buf.frames(); ++i) {
    const auto q = [](float v) {
      // Rounds and clamps as a long before the cast, so an overload such as 1.5 (49151) becomes
      // 32767 instead of wrapping; -1.0 gives -32767, so both polarities share one range.
      const long s = std::lround(static_cast<double>(v) * 32767.0);
      return static_cast<int16_t>(std::clamp(s, -32767L, 32767L));
    };
    pcm[static_cast<size_t>(2 * i)] = q(buf.left[static_cast<size_t>(i)]);
    pcm[static_cast<size_t>(2 * i + 1)] = q(buf.right[static_cast<size_t>(i)]);
  }
  const sf_count_t written = sf_writef_short(file, pcm.data(), buf.frames());
  const bool ok = written == buf.frames();
  if (!ok) {
    error = std::string("short write to ") + path + ": " + sf_strerror(file);
  }
  // The close runs even after a short write, to release the handle; testing ok keeps the earlier
  // message.
  if (sf_close(file) != 0 && ok) {
    error = std::string("cannot finish ") + path;
    return false;
  }
  return ok;
}

}  // namespace qv::soundgen
