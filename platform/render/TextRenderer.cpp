/*
 * Turns a label into white pixels whose alpha is glyph coverage, and caches them. On a miss, get
 * has renderSurface choose a font, break the text into lines and composite the glyphs; textureOf
 * uploads the surface later if SDL is to draw it. The cache owns both surface and texture, so a
 * pointer from get holds until endFrame drops its entry. endFrame's frame counter is the clock for
 * that expiry.
 */
#include "platform/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/render/SourceId.h"
#include "platform/render/TextLayout.h"

namespace qv::render {
namespace {

// Copies a glyph run's coverage into the label surface. Blending onto the transparent label
// would darken the edges, and overlapping glyphs must not add up, so the larger coverage wins.
void compositeCoverage(SDL_Surface* dst, SDL_Surface* src, int x0, int y0) {
  SDL_Surface* converted = nullptr;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted) return;
    src = converted;
  }
  SDL_LockSurface(src);
  for (int y = 0; y < src->h; ++y) {
    const int dy = y0 + y;
    if (dy < 0 || dy >= dst->h) continue;
    const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      const int dx = x0 + x;
      // Pixels are written by raw index, so anything outside the label must be skipped; with x0 =
      // -2 a glyph loses its first two columns.
      if (dx < 0 || dx >= dst->w) continue;
      const Uint32 a = s[x] >> 24;
      if (a > (d[dx] >> 24)) d[dx] = (a << 24) | 0x00FFFFFFu;
    }
  }
  SDL_UnlockSurface(src);
  if (converted) SDL_FreeSurface(converted);
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontCache& fonts) : renderer_(renderer), fonts_(&fonts) {}

// Must run while the SDL renderer still exists, because destroying a renderer also frees the
// textures made with it.
TextRenderer::~TextRenderer() {
  for (auto& [key, entry] : cache_) {
    if (entry.label.texture) SDL_DestroyTexture(entry.label.texture);
    SDL_FreeSurface(entry.label.surface);
  }
}

// The separators keep text and font name from running together. Numbers are rounded to fixed
// steps, so a scale of 0.5625 becomes 5625 and tiny float differences share one entry. Whatever
// else changes the pixels must be added here, or labels would show each other's image.
std::string TextRenderer::keyOf(const ui::DrawItem& l, float scale) {
  std::string key = l.text;
  key += '\x1f';
  key += l.font;
  key += '\x1f';
  key += std::to_string(l.fontSize) + ',' + std::to_string(static_cast<int>(l.fontStyle)) + ',' +
         std::to_string(static_cast<int>(l.align)) + ',' + (l.multiline ? '1' : '0') + ',' +
         std::to_string(std::lround(l.spacingX * 100)) + ',' + std::to_string(std::lround(l.lineWidth)) +
         ',' + std::to_string(std::lround(scale * 10000));
  return key;
}

// The caller owns the returned surface and must free it; lineCount is left untouched when the
// result is null.
SDL_Surface* TextRenderer::renderSurface(const ui::DrawItem& label, float scale, int* lineCount) {
  if (label.text.empty() || scale <= 0) return nullptr;
  const int pixelSize =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(label.fontSize) * scale)));
  // A font that has every glyph of the text (a CJK font for Japanese in an Arial label).
  TTF_Font* font = fonts_->getFor(label.font, label.fontStyle, pixelSize, label.text);
  if (!font) return nullptr;
  const float spacing = label.spacingX * scale;
  const auto width = [&](std::string_view s) { return FontCache::lineWidth(font, s, spacing); };
  auto lines = TextLayout::breakLines(label.text, label.multiline, label.lineWidth * scale, width);

  const int skip = std::max(1, TTF_FontLineSkip(font));
  const int height = TTF_FontHeight(font);
  // The last line needs its full height and the others one skip each. With height 50 and skip 48
  // that allows 170 lines, 8162 pixels, within the 8192 limit.
  const int maxLines = std::max(1, (kMaxTextureSide - height) / skip + 1);
  if (static_cast<int>(lines.size()) > maxLines) lines.resize(static_cast<size_t>(maxLines));
  float widest = 0;
  for (const auto& line : lines) widest = std::max(widest, line.width);
  // Two extra pixels leave a margin of one on each side. A widest line of 37.4 gives w = 40; left
  // alignment then starts at 1 and right alignment at 40 - 1 - 38 = 1.
  const int w = std::clamp(static_cast<int>(std::ceil(widest)) + 2, 1, kMaxTextureSide);
  const int h = std::clamp(skip * (static_cast<int>(lines.size()) - 1) + height, 1, kMaxTextureSide);

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  // Transparent white rather than black, so linear filtering at glyph edges does not mix in dark
  // colour.
  SDL_FillRect(surface, nullptr, 0x00FFFFFFu);
  const SDL_Color white{255, 255, 255, 255};
  int y = 0;
  for (const auto& line : lines) {
    int x = 1;
    if (label.align == ui::TextAlign::Center)
      x = static_cast<int>(std::lround((static_cast<float>(w) - line.width) / 2));
    if (label.align == ui::TextAlign::Right) x = w - 1 - static_cast<int>(std::ceil(line.width));
    if (!line.text.empty()) {
      if (spacing == 0) {
        if (SDL_Surface* run = TTF_RenderUTF8_Blended(font, line.text.c_str(), white)) {
          compositeCoverage(surface, run, x, y);
          SDL_FreeSurface(run);
        }
      } else {
        // SDL_ttf has no letter spacing of its own: place the glyphs one by one.
        float pen = static_cast<float>(x);
        // nextCodePoint moves i past the character it reads, so the continue below skips a glyph
        // without metrics and the loop still ends.
        for (size_t i = 0; i < line.text.size();) {
          const char32_t cp = FontCache::nextCodePoint(line.text, i);
          int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
          if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0)
            continue;
          if (cp != U' ') {
            if (SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), white)) {
              compositeCoverage(surface, glyph, static_cast<int>(std::lround(pen)), y);
              SDL_FreeSurface(glyph);
            }
          }
          // The pen stays fractional and is rounded per glyph, so errors do not add up: advance 10
          // and spacing 0.4 from x = 1 place glyphs at 1, 11 and 22.
          pen += static_cast<float>(advance) + spacing;
        }
      }
    }
    y += skip;
  }
  if (lineCount) *lineCount = static_cast<int>(lines.size());
  return surface;
}

const LabelTexture* TextRenderer::get(const ui::DrawItem& label, float scale) {
  if (label.text.empty()) return nullptr;
  std::string key = keyOf(label, scale);
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second.lastUsed = frame_;
    return it->second.label.surface ? &it->second.label : nullptr;
  }
  Entry entry;
  entry.lastUsed = frame_;
  int lines = 0;
  if (SDL_Surface* surface = renderSurface(label, scale, &lines)) {
    entry.label.width = surface->w;
    entry.label.height = surface->h;
    entry.label.lines = lines;
    entry.label.surface = surface;
    entry.label.id = nextSourceId();
  }
  // A label that cannot be drawn is cached too, so a missing font costs one attempt only.
  auto& stored = cache_.emplace(std::move(key), entry).first->second;
  return stored.label.surface ? &stored.label : nullptr;
}

SDL_Texture* TextRenderer::textureOf(const LabelTexture& label) {
  if (label.texture || !label.surface) return label.texture;
  label.texture = SDL_CreateTextureFromSurface(renderer_, label.surface);
  if (label.texture) {
    SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(label.texture, SDL_ScaleModeLinear);
  }
  return label.texture;
}

void TextRenderer::endFrame() {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // A label last used at frame 10 survives while frame_ is up to 310 and goes at 311. Failed
    // entries expire the same way, after which get tries them again.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.label.texture) SDL_DestroyTexture(it->second.label.texture);
      SDL_FreeSurface(it->second.label.surface);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace qv::render
