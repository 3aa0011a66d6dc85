/*
 * Composites the precomputed runs of a sprite onto a 32-bit surface. draw cuts the sprite's
 * rectangle to the clip and the target, walks the runs of the rows that remain, copies the opaque
 * ones and hands the others to blendRow. blendRow keeps the kernel it picked on its first call. A
 * vector kernel passes the pixels left over at the end of a run to the next narrower one, down to
 * blendPixel, and all share one integer formula, so where a run is cut does not change its pixels.
 */
#include "platform/render/SpanBlitter.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QV_SPAN_AVX2 1
#endif

namespace qv::render {
namespace {

// With source alpha 128, k is 127: a target channel of 200 keeps 200 * 127 >> 8 = 99, and a source
// channel of 100 brings it to 199. The cap at 255 stops a bright sum from carrying into the next
// channel.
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

#if defined(__SSE2__)
// Both kernels scale the two even channels (blue, red) and the two odd ones (green, alpha) of
// every pixel in 16-bit lanes, so there is no unpacking: two multiplies per vector.
void SpanBlitter::blendRowSse2(uint32_t* dst, const uint32_t* src, int count) {
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  const __m128i highBytes = _mm_set1_epi16(static_cast<short>(0xFF00));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i a = _mm_srli_epi32(s, 24);
    // Alpha is copied into both 16-bit halves of the pixel, so one subtraction gives 255 - alpha
    // for the even and the odd channels alike. The products below reach at most 255 * 255 = 65025,
    // which still fits an unsigned 16-bit lane.
    const __m128i k = _mm_sub_epi16(lowBytes, _mm_or_si128(a, _mm_slli_epi32(a, 16)));
    const __m128i even = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, lowBytes), k), 8);
    // The odd channels belong in the high byte of their lane, so masking the product does the work
    // of shifting right by 8 and back left by 8.
    const __m128i odd = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(d, 8), k), highBytes);
    // The saturating add is the vector form of the cap at 255 in blendPixel; a wrapping add would
    // make the kernels disagree.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(s, _mm_or_si128(even, odd)));
  }
  blendRowScalar(dst + i, src + i, count - i);
}
#else
void SpanBlitter::blendRowSse2(uint32_t* dst, const uint32_t* src, int count) { blendRowScalar(dst, src, count); }
#endif

#if defined(QV_SPAN_AVX2)
// The target attribute lets this one function use AVX2 in a build that does not enable it
// elsewhere, so the processor must be checked before the call. Up to seven pixels remain for the
// SSE2 kernel.
__attribute__((target("avx2"))) void SpanBlitter::blendRowAvx2(uint32_t* dst, const uint32_t* src, int count) {
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  const __m256i highBytes = _mm256_set1_epi16(static_cast<short>(0xFF00));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i a = _mm256_srli_epi32(s, 24);
    const __m256i k = _mm256_sub_epi16(lowBytes, _mm256_or_si256(a, _mm256_slli_epi32(a, 16)));
    const __m256i even = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, lowBytes), k), 8);
    const __m256i odd = _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), k), highBytes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_adds_epu8(s, _mm256_or_si256(even, odd)));
  }
  blendRowSse2(dst + i, src + i, count - i);
}

bool SpanBlitter::hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
void SpanBlitter::blendRowAvx2(uint32_t* dst, const uint32_t* src, int count) { blendRowSse2(dst, src, count); }
bool SpanBlitter::hasAvx2() { return false; }
#endif

void SpanBlitter::blendRow(uint32_t* dst, const uint32_t* src, int count) {
  // Chosen once: the build targets plain x86-64, the machine may do more.
  static const auto kernel = hasAvx2() ? &blendRowAvx2 : &blendRowSse2;
  kernel(dst, src, count);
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
    // Rows are walked in target coordinates; sy is the same row in the sprite, never negative
    // because cy0 is at least y.
    const int sy = ty - y;
    auto* dstRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                               static_cast<ptrdiff_t>(ty) * target->pitch);
    const uint32_t* srcRow = sprite.row(sy);
    for (const SpanSprite::Run* run = sprite.runsBegin(sy); run != sprite.runsEnd(sy); ++run) {
      // The run in target columns, cut to the clip.
      const int from = std::max(x + run->x, cx0), to = std::min(x + run->x + run->length, cx1);
      if (to <= from) continue;
      uint32_t* d = dstRow + from;
      // With x = -3 and a clip starting at 0, a run at 2 of length 10 covers target columns -1 to
      // 8; from becomes 0, to becomes 9, and reading starts at sprite column 3.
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
