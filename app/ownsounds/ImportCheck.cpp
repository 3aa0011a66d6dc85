#include "app/ownsounds/ImportCheck.h"

#include <algorithm>
#include <cstring>

namespace qv::app::ownsounds {
namespace {

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The data chunk's declared size and where its body starts.
struct Chunk {
  int64_t size = -1;
  size_t body = 0;
};

Chunk dataChunk(std::span<const uint8_t> bytes) {
  if (bytes.size() < 44) return {};
  const uint8_t* p = bytes.data();
  if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    return {int32_t(le32(p + 40)), 44};
  }
  // Chunks are an id, a 32-bit size and the body, padded to an even length.
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint32_t size = le32(p + at + 4);
    if (std::memcmp(p + at, "data", 4) == 0) return {int32_t(size), at + 8};
    const uint64_t next = uint64_t(at) + 8 + size + (size & 1u);
    if (next > bytes.size()) break;
    at = size_t(next);
  }
  return {};
}

}  // namespace

int64_t wavDataBytes(std::span<const uint8_t> bytes) { return dataChunk(bytes).size; }

WavData wavData(std::span<const uint8_t> bytes) {
  const Chunk c = dataChunk(bytes);
  if (c.size < 0 || c.body > bytes.size()) return {};
  return {c.size, std::min<int64_t>(c.size, int64_t(bytes.size() - c.body))};
}

}  // namespace qv::app::ownsounds
