// Unique numbers for pixel sources (atlas images, label surfaces, image files), so caches of
// derived pixels never confuse a new source with a freed one at the same address.
// Main thread.
#pragma once

#include <cstdint>

namespace qv::render {

inline uint64_t nextSourceId() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace qv::render
