/*
 * Builds and reads the 44-byte WAV header, turns float samples into 16-bit PCM bytes, and rebuilds
 * a file's header from its length. Numbers go through the put and get helpers, which work by
 * shifts and so keep the file little-endian on whatever host runs them. repairWavFile takes only
 * the sample rate from the old header; both sizes come from the file's length.
 */
#include "app/recording/WavFormat.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/files/Files.h"

namespace qv::recording {
namespace {

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

std::array<uint8_t, kWavHeaderBytes> wavHeader(int sampleRate, uint32_t dataBytes) {
  std::array<uint8_t, kWavHeaderBytes> h{};
  const uint32_t rate = static_cast<uint32_t>(std::max(sampleRate, 0));
  std::memcpy(&h[0], "RIFF", 4);
  // The RIFF size leaves out the 8 bytes of its own tag and size field, so 44 - 8 = 36 header
  // bytes count. A whole-frame `dataBytes` above kMaxDataBytes would wrap here.
  put32(&h[4], dataBytes + 36);
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  put32(&h[16], 16);
  put16(&h[20], 1);
  put16(&h[22], kWavChannels);
  put32(&h[24], rate);
  put32(&h[28], rate * kBytesPerFrame);
  put16(&h[32], kBytesPerFrame);
  put16(&h[34], 16);
  std::memcpy(&h[36], "data", 4);
  put32(&h[40], dataBytes);
  return h;
}

int16_t toPcm16(float sample) {
  // NaN fails both comparisons and would survive std::clamp; it is written as silence.
  if (!(sample == sample)) return 0;
  const float clamped = std::clamp(sample, -0.95f, 0.95f);
  // A sample of 1.0 becomes 0.95 * 32767 = 31128.65, stored as 31128. Infinities are clamped too,
  // so the cast stays in range.
  return static_cast<int16_t>(clamped * 32767.0f);
}

void convertToPcm16(const float* samples, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) put16(out + 2 * i, static_cast<uint16_t>(toPcm16(samples[i])));
}

bool readWavHeader(const std::filesystem::path& path, WavInfo& info) {
  // Only a regular file is opened: a pipe under a recording's name would block the reader.
  const int fd = qv::files::openRegularFile(path);
  if (fd < 0) return false;
  uint8_t h[kWavHeaderBytes];
  size_t got = 0;
  while (got < sizeof h) {
    // One read may return fewer bytes than asked for, so the loop collects them; a file that ends
    // early leaves `got` short and is refused below.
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
  // `info` is written only after the checks pass. A stored rate above 2147483647 turns negative
  // here, and repairWavFile then uses its fallback.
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
  // For a file of 1003 bytes, 959 follow the header and 956 make whole frames, so it is cut to
  // 1000. One shorter than the header gets 0 and is extended to 44. The cap lets the size fit the
  // uint32_t cast below.
  data = std::min<uint64_t>(data / kBytesPerFrame * kBytesPerFrame, kMaxDataBytes);
  if (length != data + kWavHeaderBytes) {
    std::filesystem::resize_file(path, data + kWavHeaderBytes, ec);
    if (ec) {
      error = "cannot resize " + path.string() + ": " + ec.message();
      return -1;
    }
  }
  // Opening with both in and out keeps the existing contents; out alone would truncate the file
  // and lose the samples.
  std::fstream io(path, std::ios::binary | std::ios::in | std::ios::out);
  const auto header = wavHeader(rate, static_cast<uint32_t>(data));
  if (!io || !io.write(reinterpret_cast<const char*>(header.data()), header.size()) || !io.flush()) {
    error = "cannot write the header of " + path.string() + ": " + std::strerror(errno);
    return -1;
  }
  return static_cast<int64_t>(data);
}

}  // namespace qv::recording
