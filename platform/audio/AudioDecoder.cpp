#include "platform/audio/AudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace qv {
namespace {

struct MemoryFile {
  std::span<const std::byte> bytes;
  sf_count_t pos = 0;
};

// About 50 minutes of 44.1 kHz stereo: 1 GiB of floats. Longer input is refused rather than
// allowed to exhaust memory.
constexpr size_t kMaxSamples = size_t(1) << 28;

sf_count_t memLength(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = f->pos;
  if (whence == SEEK_END) base = sf_count_t(f->bytes.size());
  f->pos = std::clamp<sf_count_t>(base + offset, 0, sf_count_t(f->bytes.size()));
  return f->pos;
}

sf_count_t memRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(sf_count_t(f->bytes.size()) - f->pos, 0, count);
  std::memcpy(out, f->bytes.data() + f->pos, size_t(n));
  f->pos += n;
  return n;
}

sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

uint32_t le32(const std::byte* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// libsndfile quietly shortens a WAV whose data chunk runs past the end of the file. The app
// treats that as a damaged file, so look for it ourselves: walk the RIFF chunks to "data" and
// compare its declared size with the bytes present.
bool wavIsTruncated(std::span<const std::byte> b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint32_t size = le32(b.data() + at + 4);
    if (std::memcmp(b.data() + at, "data", 4) == 0) {
      // 0 and 0xFFFFFFFF are placeholders some streaming writers leave in the header.
      if (size == 0 || size == 0xffffffffu) return false;
      return uint64_t(at) + 8 + size > b.size();
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

const char* typeName(AudioFileType type) {
  switch (type) {
    case AudioFileType::Wav:
      return "WAV";
    case AudioFileType::Mpeg:
      return "MPEG";
    case AudioFileType::Unknown:
      break;
  }
  return "audio";
}

}  // namespace

AudioFileType AudioDecoder::typeFromPath(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return AudioFileType::Unknown;
  std::string ext(path.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == "mp3") return AudioFileType::Mpeg;
  if (ext == "wav") return AudioFileType::Wav;
  return AudioFileType::Unknown;
}

DecodeResult AudioDecoder::decode(std::span<const std::byte> bytes, AudioFileType type, std::string name,
                                  bool streamed) {
  DecodeResult result;
  if (bytes.empty()) {
    result.error = std::string("No ") + typeName(type) + " data: the input is empty";
    return result;
  }
  MemoryFile file{bytes, 0};
  SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  SNDFILE* snd = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!snd) {
    result.error = std::string("Cannot decode ") + typeName(type) + " data: " + sf_strerror(nullptr);
    return result;
  }
  if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 384000) {
    result.error = "Cannot decode " + std::string(typeName(type)) +
                   " data: " + std::to_string(info.channels) + " channels at " +
                   std::to_string(info.samplerate) + " Hz is not supported";
    sf_close(snd);
    return result;
  }
  // MP3 frame counts from the header are estimates, so read until the decoder runs dry and
  // let the vector grow; the estimate only sizes the first allocation.
  std::vector<float> samples;
  // A damaged header can claim any length; no format here decodes to more than about four
  // frames per input byte, so the first allocation is capped by that.
  const sf_count_t estimate = std::clamp<sf_count_t>(info.frames, 0, sf_count_t(bytes.size()) * 4 + 4096);
  samples.reserve(size_t(estimate) * size_t(info.channels));
  constexpr sf_count_t kChunk = 16384;
  std::vector<float> chunk(size_t(kChunk) * size_t(info.channels));
  while (true) {
    const sf_count_t got = sf_readf_float(snd, chunk.data(), kChunk);
    if (got <= 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    if (samples.size() > kMaxSamples) {
      result.error = "Cannot decode " + std::string(typeName(type)) +
                     " data: longer than 2^28 samples (about 50 minutes of stereo)";
      sf_close(snd);
      return result;
    }
  }
  const int decodeError = sf_error(snd);
  sf_close(snd);
  const int64_t frames = int64_t(samples.size()) / info.channels;
  if (frames == 0 && decodeError != SF_ERR_NO_ERROR) {
    result.error = std::string("Cannot decode ") + typeName(type) + " data: " + sf_error_number(decodeError);
    return result;
  }
  result.clip = Clip::create(std::move(name), frames, info.channels, info.samplerate, streamed);
  if (!result.clip) {
    result.error = "Cannot make a clip of the decoded data";
    return result;
  }
  if (!samples.empty()) result.clip->setData(samples, 0);
  if (wavIsTruncated(bytes))
    result.error = "Truncated WAV data: the file ends before its data chunk does (" + std::to_string(frames) +
                   " frames decoded)";
  return result;
}

DecodeResult AudioDecoder::decodeFile(const std::string& path, AudioFileType type, bool streamed) {
  if (type == AudioFileType::Unknown) type = typeFromPath(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return DecodeResult{nullptr, "Cannot open " + path};
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(std::as_bytes(std::span<const char>(data)), type, path, streamed);
}

}  // namespace qv
