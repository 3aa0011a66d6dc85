#include "platform/wav/WavFormat.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "platform/files/Files.h"

namespace qv::wav {
namespace {

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}
void put64(uint8_t* p, uint64_t v) {
  put32(p, static_cast<uint32_t>(v & 0xFFFFFFFFu));
  put32(p + 4, static_cast<uint32_t>(v >> 32));
}
// The "fmt " chunk's body from the channel count on: the same in both containers.
void putFormat(uint8_t* p, uint32_t rate) {
  put16(p, kWavChannels);
  put32(p + 2, rate);
  put32(p + 6, rate * kBytesPerFrame);
  put16(p + 10, kBytesPerFrame);
  put16(p + 12, 16);
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

std::array<uint8_t, kWavHeaderBytes> wavHeader(int sampleRate, uint32_t dataBytes) {
  std::array<uint8_t, kWavHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  put32(&h[4], dataBytes + 36);
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  put32(&h[16], 16);
  put16(&h[20], 1);
  putFormat(&h[22], static_cast<uint32_t>(std::max(sampleRate, 0)));
  std::memcpy(&h[36], "data", 4);
  put32(&h[40], dataBytes);
  return h;
}

std::array<uint8_t, kRf64HeaderBytes> rf64Header(int sampleRate, uint64_t dataBytes) {
  // The 32-bit size fields say "see ds64" (all ones); ds64 holds the real sizes. The fmt chunk
  // is WAVE_FORMAT_EXTENSIBLE with the front-left/right channel mask and the PCM sub-format.
  static constexpr uint8_t kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                           0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  std::array<uint8_t, kRf64HeaderBytes> h{};
  std::memcpy(&h[0], "RF64", 4);
  put32(&h[4], 0xFFFFFFFFu);
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "ds64", 4);
  put32(&h[16], 28);
  put64(&h[20], dataBytes + kRf64HeaderBytes - 8);
  put64(&h[28], dataBytes);
  put64(&h[36], dataBytes / kBytesPerFrame);
  put32(&h[44], 0);  // no table of further chunk sizes
  std::memcpy(&h[48], "fmt ", 4);
  put32(&h[52], 40);
  put16(&h[56], 0xFFFE);
  putFormat(&h[58], static_cast<uint32_t>(std::max(sampleRate, 0)));
  put16(&h[72], 22);
  put16(&h[74], 16);
  put32(&h[76], 0x3);
  std::memcpy(&h[80], kPcmGuid, sizeof kPcmGuid);
  std::memcpy(&h[96], "data", 4);
  put32(&h[100], 0xFFFFFFFFu);
  return h;
}

int16_t toPcm16(float sample, SampleScale scale) {
  // NaN fails every comparison and would survive std::clamp; it is written as silence.
  if (!(sample == sample)) return 0;
  if (scale == SampleScale::Headroom) {
    const float clamped = std::clamp(sample, -0.95f, 0.95f);
    return static_cast<int16_t>(clamped * 32767.0f);
  }
  // Scaling by a power of two is exact in float, so the rounding happens once, in lrint, and
  // the shift floors the 32-bit value to its upper half.
  const float scaled = sample * 2147483648.0f;
  int32_t wide = 0;
  if (scaled >= 2147483647.0f) {
    wide = INT32_MAX;
  } else if (scaled <= -2147483648.0f) {
    wide = INT32_MIN;
  } else {
#if defined(__SSE2__)
    // The same rounding as lrint (the current mode, to nearest), without the library call.
    wide = _mm_cvtss_si32(_mm_set_ss(scaled));
#else
    wide = static_cast<int32_t>(std::lrint(scaled));
#endif
  }
  return static_cast<int16_t>(wide >> 16);
}

void convertToPcm16(const float* samples, size_t count, uint8_t* out, SampleScale scale) {
  // One loop per scale keeps the choice out of the per-sample work.
  if (scale == SampleScale::Headroom) {
    for (size_t i = 0; i < count; ++i)
      put16(out + 2 * i, static_cast<uint16_t>(toPcm16(samples[i], SampleScale::Headroom)));
  } else {
    for (size_t i = 0; i < count; ++i)
      put16(out + 2 * i, static_cast<uint16_t>(toPcm16(samples[i], SampleScale::FullScale)));
  }
}

bool readWavHeader(const std::filesystem::path& path, WavInfo& info) {
  // Only a regular file is opened: a pipe under a recording's name would block the reader.
  const int fd = qv::files::openRegularFile(path);
  if (fd < 0) return false;
  uint8_t h[kWavHeaderBytes];
  size_t got = 0;
  while (got < sizeof h) {
    const ssize_t n = ::read(fd, h + got, sizeof h - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  if (got != sizeof h) return false;
  if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0 ||
      std::memcmp(h + 12, "fmt ", 4) != 0 || std::memcmp(h + 36, "data", 4) != 0)
    return false;
  if (get32(h + 16) != 16 || get16(h + 20) != 1 || get16(h + 22) != kWavChannels || get16(h + 34) != 16)
    return false;
  info.sampleRate = static_cast<int>(get32(h + 24));
  info.dataBytes = get32(h + 40);
  return true;
}

int64_t repairWavFile(const std::filesystem::path& path, int fallbackRate, std::string& error) {
  std::error_code ec;
  const auto length = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read " + path.string() + ": " + ec.message();
    return -1;
  }
  WavInfo info;
  const int rate = readWavHeader(path, info) && info.sampleRate > 0 ? info.sampleRate : fallbackRate;
  uint64_t data = length > uint64_t(kWavHeaderBytes) ? length - kWavHeaderBytes : 0;
  data = std::min<uint64_t>(data / kBytesPerFrame * kBytesPerFrame, kMaxDataBytes);
  if (length != data + kWavHeaderBytes) {
    std::filesystem::resize_file(path, data + kWavHeaderBytes, ec);
    if (ec) {
      error = "cannot resize " + path.string() + ": " + ec.message();
      return -1;
    }
  }
  std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
  const auto header = wavHeader(rate, static_cast<uint32_t>(data));
  if (!io || !io.write(reinterpret_cast<const char*>(header.data()), header.size()) || !io.flush()) {
    error = "cannot write the header of " + path.string() + ": " + std::strerror(errno);
    return -1;
  }
  return static_cast<int64_t>(data);
}

}  // namespace qv::wav
