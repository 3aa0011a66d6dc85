// Scales a rectangle of an ARGB8888 surface into a rectangle of another, with premultiplied
// alpha (no dark fringes) and a box filter when shrinking (a bilinear one when growing), then
// tints it and optionally mirrors it. Used to pre-scale sprites for the software renderer,
// whose own scaled blits are slow and alias when shrinking. Main thread.
#pragma once

#include <SDL.h>

#include <vector>

namespace qv::render {

class SurfaceResampler {
 public:
  struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
  };

  // Both surfaces must be SDL_PIXELFORMAT_ARGB8888; rectangles are clipped to them.
  static void resample(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to, Tint tint,
                       bool flipX = false, bool flipY = false);

 private:
  struct Tap {
    int index;
    float weight;
  };
  // For each destination position: the source positions it reads and their weights.
  static void weights(int srcSize, int dstSize, std::vector<int>& start, std::vector<Tap>& taps);
};

}  // namespace qv::render
