#include "platform/render/SpanSprite.h"

#include <cstring>

namespace qv::render {
namespace {

enum class Kind { Clear, Blend, Opaque };

Kind kindOf(uint32_t p) {
  const uint32_t a = p >> 24;
  return a == 0 ? Kind::Clear : a == 255 ? Kind::Opaque : Kind::Blend;
}

// A short opaque stretch between blended pixels joins the blend run: blending at alpha 255
// gives the source exactly, and one longer run keeps the vector loop busier than three short.
constexpr int kMinOpaqueRun = 8;

}  // namespace

uint32_t SpanSprite::premultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  // Scaled by a / 256 and rounded down, as SDL's own blit does: the blended picture stays the
  // one SDL drew before, pixel for pixel. Alpha itself is kept as it is.
  const auto mul = [a](uint32_t c) { return (c * a) >> 8; };
  return (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
}

SpanSprite::SpanSprite(const SDL_Surface* s) {
  if (!s || !s->format || s->format->BytesPerPixel != 4 || s->format->Amask != 0xFF000000u ||
      s->format->Rmask != 0x00FF0000u || s->w <= 0 || s->h <= 0 || s->w > 65535) {
    rowFirst_.assign(1, 0);
    return;
  }
  width_ = s->w;
  height_ = s->h;
  const auto source = [s](int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                             static_cast<ptrdiff_t>(y) * s->pitch);
  };
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  // A row equal to the one above shares its pixels: a plain block stretched to the whole
  // window, or the flat middle of a stretched panel, is then a few rows instead of a screen's
  // worth. Counted first so the pixels are allocated once, at their final size.
  size_t unique = 0;
  for (int y = 0; y < height_; ++y) {
    if (y == 0 || std::memcmp(source(y), source(y - 1), rowBytes) != 0) ++unique;
  }
  pixels_.resize(unique * static_cast<size_t>(width_));
  rowStart_.reserve(static_cast<size_t>(height_));
  rowFirst_.reserve(static_cast<size_t>(height_) + 1);
  size_t stored = 0;
  for (int y = 0; y < height_; ++y) {
    rowFirst_.push_back(static_cast<uint32_t>(runs_.size()));
    const uint32_t* in = source(y);
    const bool repeat = y > 0 && std::memcmp(in, source(y - 1), rowBytes) == 0;
    if (!repeat) rowStart_.push_back(static_cast<uint32_t>(stored++ * static_cast<size_t>(width_)));
    else rowStart_.push_back(rowStart_.back());
    uint32_t* out = pixels_.data() + rowStart_.back();
    int x = 0;
    while (x < width_) {
      const Kind kind = kindOf(in[x]);
      int end = x + 1;
      while (end < width_ && kindOf(in[end]) == kind) ++end;
      if (!repeat) {
        for (int i = x; i < end; ++i) out[i] = premultiply(in[i]);
      }
      if (kind != Kind::Clear) {
        const bool opaque = kind == Kind::Opaque && end - x >= kMinOpaqueRun;
        const size_t first = rowFirst_.back();
        // Joins the previous run when both blend and touch.
        if (!opaque && runs_.size() > first && !runs_.back().opaque && runs_.back().x + runs_.back().length == x) {
          runs_.back().length = static_cast<uint16_t>(runs_.back().length + (end - x));
        } else {
          runs_.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(end - x), opaque});
        }
      }
      x = end;
    }
  }
  rowFirst_.push_back(static_cast<uint32_t>(runs_.size()));
}

}  // namespace qv::render
