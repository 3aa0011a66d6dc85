#include "tools/atlas/AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace qv::atlas {

PackResult AtlasPacker::pack(const std::vector<Size>& sizes, int width, int padding) {
  PackResult result;
  result.width = width;
  result.rects.resize(sizes.size());
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), 0);
  // Tallest first keeps each shelf's wasted strip small; ties by width and then by input
  // order, so the same sprites always land in the same places.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
    return sizes[a].w > sizes[b].w;
  });
  int x = 0, y = 0, shelf = 0;
  for (size_t i : order) {
    const int w = sizes[i].w + 2 * padding, h = sizes[i].h + 2 * padding;
    if (w > width) return result;
    if (x + w > width) {
      y += shelf;
      x = 0;
      shelf = 0;
    }
    result.rects[i] = {x + padding, y + padding, sizes[i].w, sizes[i].h};
    x += w;
    shelf = std::max(shelf, h);
  }
  const int used = y + shelf;
  int height = 1;
  while (height < used) height *= 2;
  result.height = height;
  result.ok = true;
  return result;
}

}  // namespace qv::atlas
