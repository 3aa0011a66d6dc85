// Places rectangles in an atlas image: tallest first on shelves across a fixed width, each with
// a margin of `padding` pixels on every side (room for edge extrusion, so linear filtering
// never samples a neighbour). The height is rounded up to a power of two. Build-time tool
// code; single-threaded.
#pragma once

#include <vector>

namespace qv::atlas {

struct PackedRect {
  int x = 0, y = 0;  // top left of the rectangle itself, inside its padding
  int w = 0, h = 0;
};

struct PackResult {
  std::vector<PackedRect> rects;  // in the order of the input sizes
  int width = 0, height = 0;
  bool ok = false;  // false when some rectangle is wider than the atlas
};

class AtlasPacker {
 public:
  struct Size {
    int w = 0, h = 0;
  };
  static PackResult pack(const std::vector<Size>& sizes, int width, int padding);
};

}  // namespace qv::atlas
