#include "platform/render/SpanBlitter.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::render {
namespace {

inline uint32_t blendPixel(uint32_t d, uint32_t s) {
  const uint32_t k = 255 - (s >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t c = ((s >> shift) & 0xFF) + ((((d >> shift) & 0xFF) * k) >> 8);
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

}  // namespace

bool SpanBlitter::supports(const SDL_Surface* t) {
  return t && t->format && t->format->BytesPerPixel == 4 && t->format->Rmask == 0x00FF0000u &&
         t->format->Gmask == 0x0000FF00u && t->format->Bmask == 0x000000FFu &&
         (t->format->Amask == 0xFF000000u || t->format->Amask == 0);
}

void SpanBlitter::blendRowScalar(uint32_t* dst, const uint32_t* src, int count) {
  for (int i = 0; i < count; ++i) dst[i] = blendPixel(dst[i], src[i]);
}

void SpanBlitter::blendRow(uint32_t* dst, const uint32_t* src, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi32(-1);
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // Every byte of a pixel gets 255 - its alpha.
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i k = _mm_xor_si128(a, ones);
    const auto scale = [](__m128i d16, __m128i k16) { return _mm_srli_epi16(_mm_mullo_epi16(d16, k16), 8); };
    const __m128i lo = scale(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(k, zero));
    const __m128i hi = scale(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(k, zero));
    const __m128i out = _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  blendRowScalar(dst + i, src + i, count - i);
}

void SpanBlitter::draw(const SpanSprite& sprite, SDL_Surface* target, int x, int y, const SDL_Rect& clip) {
  if (sprite.empty() || !supports(target)) return;
  const int cx0 = std::max({clip.x, 0, x}), cy0 = std::max({clip.y, 0, y});
  const int cx1 = std::min({clip.x + clip.w, target->w, x + sprite.width()});
  const int cy1 = std::min({clip.y + clip.h, target->h, y + sprite.height()});
  if (cx1 <= cx0 || cy1 <= cy0) return;
  const bool locked = SDL_MUSTLOCK(target);
  if (locked && SDL_LockSurface(target) != 0) return;
  for (int ty = cy0; ty < cy1; ++ty) {
    const int sy = ty - y;
    auto* dstRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                               static_cast<ptrdiff_t>(ty) * target->pitch);
    const uint32_t* srcRow = sprite.row(sy);
    for (const SpanSprite::Run* run = sprite.runsBegin(sy); run != sprite.runsEnd(sy); ++run) {
      // The run in target columns, cut to the clip.
      const int from = std::max(x + run->x, cx0), to = std::min(x + run->x + run->length, cx1);
      if (to <= from) continue;
      uint32_t* d = dstRow + from;
      const uint32_t* s = srcRow + (from - x);
      if (run->opaque) {
        std::memcpy(d, s, static_cast<size_t>(to - from) * 4);
      } else {
        blendRow(d, s, to - from);
      }
    }
  }
  if (locked) SDL_UnlockSurface(target);
}

}  // namespace qv::render
