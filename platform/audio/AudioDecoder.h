// Decodes audio files (WAV in 16/24/32-bit integer or float, MP3, FLAC, Ogg: whatever
// libsndfile reads) into clips, from bytes in memory (what a web request received) or from a
// path, and probes a file's header without decoding it. Any thread; nothing is shared except
// the DecodeBudget a caller passes in.
//
// A failure is a result with an error text and no clip, never a crash. A file that ends before
// the length its header gives (a WAV whose data chunk claims more bytes than the file holds, a
// FLAC cut short) decodes what is there and also reports the truncation in error (clip and
// error both set). MP3 lengths come from decoding the whole stream, not from the header's
// estimate.
//
// Memory: with DecodeLimits::compact a 16-bit file becomes a compact clip (2 bytes a sample,
// Clip::compact()). Every decode has a length limit (DecodeLimits::maxSamples). Formats whose header
// gives the exact length are checked against it before anything is read, and their samples
// are decoded straight into a clip of that length; an MP3 gets a clip sized for its estimate
// (grown, rarely, when the estimate was short) and is refused once it passes the limit.
#pragma once

#include "platform/audio/Clip.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qv {

class DecodeBudget;

enum class AudioFileType { Unknown, Wav, Mpeg };

struct DecodeResult {
  ClipPtr clip;
  std::string error;
  bool ok() const { return clip && error.empty(); }
};

struct DecodeLimits {
  // 2^28 samples: about 50 minutes of 44.1 kHz stereo, 1 GiB of floats.
  static constexpr int64_t kDefaultMaxSamples = int64_t(1) << 28;
  // The longest clip, in samples (frames times channels).
  int64_t maxSamples = kDefaultMaxSamples;
  // When set, each clip's samples are also taken from this shared allowance.
  DecodeBudget* budget = nullptr;
  // Decode a 16-bit source (WAV, FLAC, ... of 16-bit samples) into a compact clip, read from
  // the codec as 16-bit integers with no float step in between: half the memory, the same
  // sound. Other sources decode into float clips either way.
  bool compact = false;
};

// What a file's header says, read without decoding the samples.
struct AudioProbe {
  int64_t frames = 0;
  int channels = 0;
  int rate = 0;
  // False for MP3, whose frame count is an estimate.
  bool exactLength = false;
  // Empty when the file opens, its format is supported and its last frames can be read.
  std::string error;
  bool ok() const { return error.empty(); }
};

class AudioDecoder {
 public:
  // type is a hint for messages; the format is detected from the bytes. name becomes the
  // clip's name. streamed is recorded on the clip (the samples are decoded in full either way).
  [[nodiscard]] static DecodeResult decode(std::span<const std::byte> bytes, AudioFileType type, std::string name,
                             bool streamed = false, const DecodeLimits& limits = {});
  [[nodiscard]] static DecodeResult decodeFile(const std::string& path, AudioFileType type = AudioFileType::Unknown,
                                 bool streamed = false, const DecodeLimits& limits = {});
  // The header of a file, and whether its end is really there: a FLAC or Ogg file is asked
  // for its last frames, a WAV's data chunk is compared with the file's size. Reads a few
  // kilobytes, whatever the file's length.
  static AudioProbe probeFile(const std::string& path);
  // From the extension: "mp3" -> Mpeg, "wav" -> Wav (any case), else Unknown.
  static AudioFileType typeFromPath(std::string_view path);
};

}  // namespace qv
