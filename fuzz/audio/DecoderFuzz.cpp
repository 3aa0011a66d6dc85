// libFuzzer target for the audio decoder: any bytes must give a clip or an error text, never a
// crash, a hang or a read out of bounds.
#include "platform/audio/AudioDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto bytes = std::as_bytes(std::span<const uint8_t>(data, size));
  const qv::AudioFileType type = size > 0 && data[0] & 1 ? qv::AudioFileType::Mpeg : qv::AudioFileType::Wav;
  qv::DecodeResult r = qv::AudioDecoder::decode(bytes, type, "fuzz");
  if (r.clip && r.clip->frames() > 0) {
    // Touch the last sample: the clip must really hold what it claims.
    volatile float last = r.clip->samples()[r.clip->sampleCount() - 1];
    (void)last;
  }
  return 0;
}
