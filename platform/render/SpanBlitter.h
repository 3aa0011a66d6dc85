// Draws span sprites straight onto the software renderer's target surface, in place of SDL's
// generic alpha blit: opaque runs are copied, blended runs are composited with premultiplied
// alpha eight pixels at a time (AVX2 where the processor has it, else four with SSE2, a scalar
// loop elsewhere), transparent pixels are skipped.
// The colours come out exactly as SDL's blit makes them (its scaling by 1/256, rounded down);
// the target's alpha is "source over destination", so an opaque screen stays opaque. Only for 32-bit targets with red, green, blue at bits 16, 8, 0 (ARGB8888 and
// XRGB8888); on any other surface, and on an accelerated renderer, SDL's own path draws.
// Main thread.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/render/SpanSprite.h"

namespace qv::render {

class SpanBlitter {
 public:
  static bool supports(const SDL_Surface* target);
  // The sprite with its top-left corner at (x, y) of the target, inside `clip` (target pixels).
  static void draw(const SpanSprite& sprite, SDL_Surface* target, int x, int y, const SDL_Rect& clip);
  // One run: dst = src + dst * (255 - src alpha) / 256 per channel, src premultiplied.
  static void blendRow(uint32_t* dst, const uint32_t* src, int count);
  // The kernels blendRow picks from; all give the same pixels. blendRowAvx2 only where
  // hasAvx2() (elsewhere it runs the SSE2 kernel).
  static void blendRowScalar(uint32_t* dst, const uint32_t* src, int count);
  static void blendRowSse2(uint32_t* dst, const uint32_t* src, int count);
  static void blendRowAvx2(uint32_t* dst, const uint32_t* src, int count);
  static bool hasAvx2();
};

}  // namespace qv::render
