/*
 * Resamples in two separate passes, which costs far less than visiting a full block of source
 * pixels for each result. weights lists, for one axis, which source pixels feed each destination
 * pixel; resample calls it once per axis. The horizontal pass fills a float buffer as wide as the
 * destination and as tall as the clipped source, and the vertical pass combines its rows, divides
 * the alpha back out, tints and stores. Stored pixels replace what the destination held; nothing
 * is blended with it.
 */
#include "platform/render/SurfaceResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv::render {
namespace {

struct Premultiplied {
  float r = 0, g = 0, b = 0, a = 0;
};

const uint32_t* rowOf(const SDL_Surface* s, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                           static_cast<ptrdiff_t>(y) * s->pitch);
}

uint32_t* rowOf(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

// Clamping comes before the half is added, so 255 becomes 255.5 and truncates to 255 without
// spilling into the next channel.
uint32_t toByte(float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 255.f) + 0.5f); }

// Cuts r in place and returns false when nothing is left.
bool clipRect(SDL_Rect& r, int w, int h) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
  r = {x0, y0, x1 - x0, y1 - y0};
  return r.w > 0 && r.h > 0;
}

}  // namespace

// The taps of position d are taps[start[d]] up to, but not including, taps[start[d + 1]]; the
// extra last entry closes the final range. dstSize must be above zero because it divides.
void SurfaceResampler::weights(int srcSize, int dstSize, std::vector<int>& start, std::vector<Tap>& taps) {
  start.assign(static_cast<size_t>(dstSize) + 1, 0);
  taps.clear();
  const float step = static_cast<float>(srcSize) / static_cast<float>(dstSize);
  for (int d = 0; d < dstSize; ++d) {
    start[static_cast<size_t>(d)] = static_cast<int>(taps.size());
    if (step > 1) {
      // Shrinking: every source pixel the destination pixel covers, by how much it covers it.
      const float s0 = static_cast<float>(d) * step, s1 = s0 + step;
      for (int s = static_cast<int>(s0); s < srcSize && static_cast<float>(s) < s1; ++s) {
        // Going from 5 pixels to 2, step is 2.5 and the first result takes pixels 0, 1 and 2 with
        // weights 0.4, 0.4 and 0.2, which add up to 1.
        const float overlap = std::min(s1, static_cast<float>(s + 1)) - std::max(s0, static_cast<float>(s));
        if (overlap > 0) taps.push_back({s, overlap / step});
      }
    } else {
      // Growing (or 1:1): linear interpolation between the two nearest source pixels.
      const float c = (static_cast<float>(d) + 0.5f) * step - 0.5f;
      const int i0 = static_cast<int>(std::floor(c));
      const float t = c - static_cast<float>(i0);
      const int a = std::clamp(i0, 0, srcSize - 1), b = std::clamp(i0 + 1, 0, srcSize - 1);
      if (t < 1e-4f || a == b) {
        taps.push_back({a, 1});
      } else {
        taps.push_back({a, 1 - t});
        taps.push_back({b, t});
      }
    }
  }
  start[static_cast<size_t>(dstSize)] = static_cast<int>(taps.size());
}

void SurfaceResampler::resample(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to,
                                Tint tint, bool flipX, bool flipY) {
  if (!clipRect(from, src->w, src->h) || to.w <= 0 || to.h <= 0) return;
  std::vector<int> xStart, yStart;
  std::vector<Tap> xTaps, yTaps;
  weights(from.w, to.w, xStart, xTaps);
  weights(from.h, to.h, yStart, yTaps);

  // Horizontal pass over every source row, in premultiplied floats.
  std::vector<Premultiplied> rows(static_cast<size_t>(from.h) * static_cast<size_t>(to.w));
  for (int y = 0; y < from.h; ++y) {
    const uint32_t* in = rowOf(src, from.y + y) + from.x;
    Premultiplied* out = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(to.w);
    for (int x = 0; x < to.w; ++x) {
      Premultiplied acc;
      for (int k = xStart[static_cast<size_t>(x)]; k < xStart[static_cast<size_t>(x) + 1]; ++k) {
        const uint32_t p = in[xTaps[static_cast<size_t>(k)].index];
        // Colour is weighted by alpha as well as coverage, so transparent pixels add no colour. An
        // opaque red and a clear pixel, half each, give alpha 127.5 and, after the division below,
        // still a red of 255.
        const float a = static_cast<float>(p >> 24) * xTaps[static_cast<size_t>(k)].weight;
        acc.a += a;
        acc.r += static_cast<float>((p >> 16) & 0xFF) * a;
        acc.g += static_cast<float>((p >> 8) & 0xFF) * a;
        acc.b += static_cast<float>(p & 0xFF) * a;
      }
      out[x] = acc;
    }
  }
  // Vertical pass, then back to straight alpha with the tint, written where it lands.
  for (int y = 0; y < to.h; ++y) {
    // Only the place of writing is mirrored; the taps are read in normal order. Positions outside
    // dst are skipped one by one, so a target rectangle that hangs over the edge keeps its scale.
    const int dy = to.y + (flipY ? to.h - 1 - y : y);
    if (dy < 0 || dy >= dst->h) continue;
    uint32_t* out = rowOf(dst, dy);
    for (int x = 0; x < to.w; ++x) {
      const int dx = to.x + (flipX ? to.w - 1 - x : x);
      if (dx < 0 || dx >= dst->w) continue;
      Premultiplied acc;
      for (int k = yStart[static_cast<size_t>(y)]; k < yStart[static_cast<size_t>(y) + 1]; ++k) {
        const Tap& tap = yTaps[static_cast<size_t>(k)];
        const Premultiplied& p =
            rows[static_cast<size_t>(tap.index) * static_cast<size_t>(to.w) + static_cast<size_t>(x)];
        acc.r += p.r * tap.weight;
        acc.g += p.g * tap.weight;
        acc.b += p.b * tap.weight;
        acc.a += p.a * tap.weight;
      }
      // Alpha this low is stored as fully clear, which also keeps the division below away from
      // zero.
      if (acc.a <= 0.5f) {
        out[dx] = 0;
        continue;
      }
      const float inv = 1.f / acc.a;
      out[dx] = (toByte(acc.a * tint.a) << 24) | (toByte(acc.r * inv * tint.r) << 16) |
                (toByte(acc.g * inv * tint.g) << 8) | toByte(acc.b * inv * tint.b);
    }
  }
}

}  // namespace qv::render
