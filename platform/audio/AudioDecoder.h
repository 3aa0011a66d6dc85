// Decodes audio files (WAV in 16/24/32-bit integer or float, MP3, FLAC, Ogg: whatever
// libsndfile reads) into clips, from bytes in memory (what a web request received) or from a
// path. Any thread; nothing is shared.
//
// A failure is a result with an error text and no clip, never a crash. A WAV whose data chunk
// claims more bytes than the file holds decodes what is there and also reports the truncation
// in error (clip and error both set). MP3 lengths come from decoding the whole stream, not
// from the header's estimate. Input that decodes to more than 2^28 samples is refused.
#pragma once

#include "platform/audio/Clip.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace qv {

enum class AudioFileType { Unknown, Wav, Mpeg };

struct DecodeResult {
  ClipPtr clip;
  std::string error;
  bool ok() const { return clip && error.empty(); }
};

class AudioDecoder {
 public:
  // type is a hint for messages; the format is detected from the bytes. name becomes the
  // clip's name. streamed is recorded on the clip (the samples are decoded in full either way).
  static DecodeResult decode(std::span<const std::byte> bytes, AudioFileType type, std::string name,
                             bool streamed = false);
  static DecodeResult decodeFile(const std::string& path, AudioFileType type = AudioFileType::Unknown,
                                 bool streamed = false);
  // From the extension: "mp3" -> Mpeg, "wav" -> Wav (any case), else Unknown.
  static AudioFileType typeFromPath(std::string_view path);
};

}  // namespace qv
