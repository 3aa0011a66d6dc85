#include "app/ownsounds/ImportCheck.h"

#include <cstring>

namespace ownsounds {
namespace {

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

int64_t wavDataBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() < 44) return -1;
  const uint8_t* p = bytes.data();
  if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    return int32_t(le32(p + 40));
  }
  // Chunks are an id, a 32-bit size and the body, padded to an even length.
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint32_t size = le32(p + at + 4);
    if (std::memcmp(p + at, "data", 4) == 0) return int32_t(size);
    const uint64_t next = uint64_t(at) + 8 + size + (size & 1u);
    if (next > bytes.size()) break;
    at = size_t(next);
  }
  return -1;
}

}  // namespace ownsounds
