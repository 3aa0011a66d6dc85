// A baked sprite as the span blitter draws it: premultiplied ARGB pixels and, for every row,
// the runs of pixels that are fully opaque (copied) or partly transparent (blended); fully
// transparent pixels belong to no run and are never touched. A row equal to the one above
// shares its pixels. Made once at bake time from an
// ARGB8888 surface with straight alpha. Main thread.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::render {

class SpanSprite {
 public:
  struct Run {
    uint16_t x = 0;       // first pixel of the run in its row
    uint16_t length = 0;  // pixels
    bool opaque = false;  // every pixel has alpha 255
  };

  // Null surfaces and formats other than 32-bit ARGB give an empty sprite.
  explicit SpanSprite(const SDL_Surface* surface);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // Row y's runs: [runsBegin(y), runsEnd(y)).
  const Run* runsBegin(int y) const { return runs_.data() + rowFirst_[static_cast<size_t>(y)]; }
  const Run* runsEnd(int y) const { return runs_.data() + rowFirst_[static_cast<size_t>(y) + 1]; }
  const uint32_t* row(int y) const { return pixels_.data() + rowStart_[static_cast<size_t>(y)]; }
  size_t bytes() const {
    return pixels_.size() * 4 + runs_.size() * sizeof(Run) + rowFirst_.size() * 4 + rowStart_.size() * 4;
  }

  // Straight alpha to premultiplied: colour times alpha / 256, rounded down; alpha unchanged.
  static uint32_t premultiply(uint32_t argb);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;   // premultiplied, width x (rows unlike the one above)
  std::vector<uint32_t> rowStart_;  // height offsets into pixels_
  std::vector<Run> runs_;
  std::vector<uint32_t> rowFirst_;  // height + 1 indices into runs_
};

}  // namespace qv::render
