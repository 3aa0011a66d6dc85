#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/SourceId.h"
#include "platform/render/SpanBlitter.h"

namespace qv::render {

Renderer::Renderer(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : renderer_(renderer),
      measurer_(fonts_),
      text_(renderer, fonts_),
      atlases_(renderer, assetsDir),
      textures_(renderer, assetsDir),
      drawer_(renderer),
      baked_(renderer) {
  IMG_Init(IMG_INIT_PNG);
  SDL_RendererInfo info{};
  baking_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  whitePixel_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (whitePixel_) SDL_FillRect(whitePixel_, nullptr, 0xFFFFFFFFu);
  whiteId_ = nextSourceId();
  updateMapping();
}

Renderer::~Renderer() {
  if (whitePixel_) SDL_FreeSurface(whitePixel_);
}

void Renderer::setVirtualSize(float width, float height) {
  virtualWidth_ = width > 0 ? width : ScreenMapping::kVirtualWidth;
  virtualHeight_ = height > 0 ? height : ScreenMapping::kVirtualHeight;
  updateMapping();
}

void Renderer::updateMapping() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 1;
  mapping_ = ScreenMapping::fit(w, h, virtualWidth_, virtualHeight_);
  baked_.setScreenSize(w, h);
}

void Renderer::render(const std::vector<ui::DrawItem>& items) {
  beginFrame();
  drawItems(items);
  endFrame();
  // Drawn without the tracker: the next renderChanges cannot build on this picture's bounds.
  damage_.invalidate();
}

SDL_Surface* Renderer::findSpanTarget() const {
  if (!baking_ || !spanBlitting_) return nullptr;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0) return nullptr;
  // Drawing into a texture target goes through SDL.
  if (SDL_GetRenderTarget(renderer_)) return nullptr;
  SDL_Surface* surface = OffscreenTarget::surfaceOf(renderer_);
  // A window's software renderer draws on the window surface; it is fetched every frame, as a
  // resize replaces it.
  if (!surface) {
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) surface = SDL_GetWindowSurface(window);
  }
  if (!SpanBlitter::supports(surface)) return nullptr;
  // Items are placed in output pixels; a renderer scale or viewport of its own would move them.
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  if (sx != 1 || sy != 1 || viewport.x != 0 || viewport.y != 0) return nullptr;
  return surface;
}

void Renderer::startFrame() {
  updateMapping();
  spanTarget_ = findSpanTarget();
  if (baking_ && spanBlitting_ && !spanReported_) {
    spanReported_ = true;
    log::debug(spanTarget_ ? "Renderer: baked sprites are drawn by the span blitter"
                          : "Renderer: the target surface is out of the span blitter's reach; baked sprites go "
                            "through SDL's blit");
  }
  stats_ = {};
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipValid_ = false;
  damageClipOn_ = false;
}

void Renderer::beginFrame() {
  startFrame();
  SDL_Rect view;
  mapping_.viewport(view.x, view.y, view.w, view.h);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // Clearing costs a pass over every pixel on the software renderer: without bars the
  // background fill alone covers the picture.
  if (view.x > 0 || view.y > 0 || view.w < mapping_.screenWidth || view.h < mapping_.screenHeight) {
    const SDL_Color bars = SpriteDrawer::toSdl(bars_);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
    SDL_RenderClear(renderer_);
  }
  const SDL_Color bg = SpriteDrawer::toSdl(background_);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderFillRect(renderer_, &view);
}

void Renderer::drawItems(const std::vector<ui::DrawItem>& items) {
  for (const auto& item : items) drawItem(item);
}

void Renderer::endFrame() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipValid_ = false;
  text_.endFrame();
  baked_.endFrame();
}

bool Renderer::drawBaked(BakeRequest request, const Vec2 q[4]) {
  if (!baking_ || !request.source || !SpriteDrawer::axisAligned(q)) return false;
  // Whole pixels: a bake is drawn 1:1, which is what keeps the software blit on its fast path.
  const int x0 = static_cast<int>(std::lround(std::min(q[0].x, q[1].x)));
  const int x1 = static_cast<int>(std::lround(std::max(q[0].x, q[1].x)));
  const int y0 = static_cast<int>(std::lround(std::min(q[0].y, q[3].y)));
  const int y1 = static_cast<int>(std::lround(std::max(q[0].y, q[3].y)));
  if (x1 <= x0 || y1 <= y0) return true;  // nothing to draw at this size
  request.width = x1 - x0;
  request.height = y1 - y0;
  request.flipX = request.flipX != (q[1].x < q[0].x);
  request.flipY = request.flipY != (q[3].y < q[0].y);
  const SDL_Rect dst{x0, y0, request.width, request.height};
  if (spanTarget_ && clipValid_) {
    if (const SpanSprite* spans = baked_.spans(request)) {
      // What SDL has queued lands first, so the picture keeps the draw list's order.
      SDL_RenderFlush(renderer_);
      SpanBlitter::draw(*spans, spanTarget_, x0, y0, clip_);
      return true;
    }
  }
  SDL_Texture* texture = baked_.get(request);
  if (!texture) return false;
  SDL_RenderCopy(renderer_, texture, nullptr, &dst);
  return true;
}

SDL_Rect Renderer::clipRectFor(const ui::ClipRect& clip) const {
  // Everything is clipped to the virtual screen at least, so nothing spills onto the bars.
  SDL_Rect r;
  mapping_.viewport(r.x, r.y, r.w, r.h);
  if (clip.enabled) {
    const Vec2 a = mapping_.toScreen({clip.x, clip.y});
    const Vec2 b = mapping_.toScreen({clip.x + clip.w, clip.y + clip.h});
    // Clamped in floating point first: a clip far outside (or not a number) must not reach
    // the integer conversion.
    const auto clampTo = [](float v, int lo, int hi) {
      return std::isnan(v) ? static_cast<float>(lo)
                           : std::clamp(v, static_cast<float>(lo), static_cast<float>(hi));
    };
    const int x0 = static_cast<int>(std::floor(clampTo(std::min(a.x, b.x), r.x, r.x + r.w)));
    const int y0 = static_cast<int>(std::floor(clampTo(std::min(a.y, b.y), r.y, r.y + r.h)));
    const int x1 = static_cast<int>(std::ceil(clampTo(std::max(a.x, b.x), r.x, r.x + r.w)));
    const int y1 = static_cast<int>(std::ceil(clampTo(std::max(a.y, b.y), r.y, r.y + r.h)));
    r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  return r;
}

void Renderer::applyClip(const ui::ClipRect& clip) {
  SDL_Rect r = clipRectFor(clip);
  if (damageClipOn_) {
    const PixelRect d = PixelRect{r.x, r.y, r.x + r.w, r.y + r.h}.intersect(damageClip_);
    r = {d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
  }
  if (clipValid_ && r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
  clip_ = r;
  clipValid_ = true;
  SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::drawItem(const ui::DrawItem& item) {
  ++stats_.items;
  if (!(item.color.a > 0)) return;
  // A quad far outside any screen (or not a number at all) comes from a broken layout; it
  // would only overflow the integer pixel maths below.
  constexpr float kLimit = 1e6f;
  Vec2 quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i] = mapping_.toScreen(item.corners[i]);
    if (!(std::fabs(quad[i].x) < kLimit) || !(std::fabs(quad[i].y) < kLimit)) {
      ++stats_.skipped;
      return;
    }
  }
  applyClip(item.clip);
  if (item.clip.enabled && clip_.w == 0) return;
  if (damageClipOn_ && (clip_.w == 0 || clip_.h == 0)) return;
  switch (item.kind) {
    case ui::DrawKind::Sprite:
      ++stats_.sprites;
      drawSprite(item, quad);
      break;
    case ui::DrawKind::Label:
      ++stats_.labels;
      drawLabel(item, quad);
      break;
    case ui::DrawKind::Texture:
      ++stats_.textures;
      drawTexture(item, quad);
      break;
    case ui::DrawKind::Rect: {
      ++stats_.rects;
      const SDL_Color c = SpriteDrawer::toSdl(item.color);
      if (c.a < 255) {
        // Blended fills are the software renderer's slowest loop; a baked block blits faster.
        BakeRequest r;
        r.sourceId = whiteId_;
        r.source = whitePixel_;
        r.from = {0, 0, 1, 1};
        r.tint = c;
        if (drawBaked(r, quad)) break;
      } else if (SpriteDrawer::axisAligned(quad)) {
        // Opaque: no blending needed at all.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        const SDL_FRect r{std::min(quad[0].x, quad[1].x), std::min(quad[0].y, quad[3].y),
                          std::fabs(quad[1].x - quad[0].x), std::fabs(quad[3].y - quad[0].y)};
        SDL_RenderFillRectF(renderer_, &r);
        break;
      }
      drawer_.solidQuad(quad, c);
      break;
    }
  }
}

void Renderer::drawMissing(const ui::DrawItem& item, const Vec2 quad[4]) {
  ++stats_.missing;
  Color c = kMissingColor;
  c.a = item.color.a;
  drawer_.solidQuad(quad, SpriteDrawer::toSdl(c));
}

void Renderer::drawSprite(const ui::DrawItem& item, const Vec2 quadIn[4]) {
  if (item.sprite.empty()) return;
  const LoadedAtlas* atlas = atlases_.find(item.atlas);
  if (!atlas) {
    ++stats_.missing;
    drawer_.solidQuad(quadIn, SpriteDrawer::toSdl(item.color));
    return;
  }
  const AtlasSprite* sprite = atlas->index.find(item.sprite);
  if (!sprite) {
    const std::string atlasName = item.atlas.empty() ? std::string("main") : item.atlas;
    if (reportedMissing_.insert(atlasName + '\x1f' + item.sprite).second) {
      log::warning("Sprite \"" + item.sprite + "\" is not in atlas \"" + atlasName +
                   "\"; drawn as a magenta box");
    }
    drawMissing(item, quadIn);
    return;
  }
  // Mirroring swaps the quad's corners, so every drawing path below handles it the same way.
  Vec2 quad[4] = {quadIn[0], quadIn[1], quadIn[2], quadIn[3]};
  if (item.flipX) {
    std::swap(quad[0], quad[1]);
    std::swap(quad[3], quad[2]);
  }
  if (item.flipY) {
    std::swap(quad[0], quad[3]);
    std::swap(quad[1], quad[2]);
  }
  const SDL_Rect src{sprite->x, sprite->y, sprite->w, sprite->h};
  const SDL_Color color = SpriteDrawer::toSdl(item.color);
  if (baking_) {
    BakeRequest r;
    r.sourceId = atlas->id;
    r.source = atlas->surface;
    r.from = src;
    r.tint = color;
    if (item.spriteType == ui::SpriteType::Sliced && sprite->sliced()) {
      r.sliced = true;
      r.left = sprite->left;
      r.top = sprite->top;
      r.right = sprite->right;
      r.bottom = sprite->bottom;
      r.borderScale = mapping_.scale;
    } else if (item.spriteType == ui::SpriteType::Filled) {
      if (!(item.fillAmount > 0)) return;
      r.filled = true;
      r.fillDirection = item.fillDirection;
      r.fillAmount = item.fillAmount;
      r.fillClockwise = item.fillClockwise;
    }
    if (drawBaked(r, quad)) return;
  }
  SDL_Texture* texture = atlases_.textureOf(*atlas);
  if (!texture) {
    ++stats_.missing;
    drawer_.solidQuad(quadIn, color);
    return;
  }
  switch (item.spriteType) {
    case ui::SpriteType::Simple:
      drawer_.texturedQuad(texture, src, quad, color);
      break;
    case ui::SpriteType::Sliced:
      if (sprite->sliced()) {
        drawer_.sliced(texture, *sprite, quad, mapping_.scale, color);
      } else {
        drawer_.texturedQuad(texture, src, quad, color);
      }
      break;
    case ui::SpriteType::Filled:
      drawer_.filled(texture, src, quad, item.fillDirection, item.fillAmount, item.fillClockwise,
                     color);
      break;
  }
}

void Renderer::drawTexture(const ui::DrawItem& item, const Vec2 quad[4]) {
  if (item.texture.empty()) return;
  const CachedTexture* texture = textures_.find(item.texture);
  if (!texture) {
    drawMissing(item, quad);
    return;
  }
  if (drawWhole(texture->id, texture->surface, texture->width, texture->height, item.color, quad)) return;
  if (SDL_Texture* t = textures_.textureOf(*texture)) {
    drawer_.texturedQuad(t, SDL_Rect{0, 0, texture->width, texture->height}, quad, SpriteDrawer::toSdl(item.color));
  }
}

void Renderer::textQuad(const ui::DrawItem& item, const Vec2 quad[4], const LabelTexture& label, Vec2 out[4]) const {
  // The text block sits inside the widget's quad: aligned horizontally as the label asks and
  // centred vertically. Rotated labels turn with their quad.
  const Vec2 ex = quad[1] - quad[0], ey = quad[3] - quad[0];
  const float width = ex.length(), height = ey.length();
  const Vec2 ux = width > 0 ? ex * (1 / width) : Vec2{1, 0};
  const Vec2 uy = height > 0 ? ey * (1 / height) : Vec2{0, 1};
  float tw = static_cast<float>(label.width), th = static_cast<float>(label.height);
  // The layout fits text with its own metrics at the virtual size; at the window's scale the
  // hinted glyphs of a small font come out a little wider. A line that would then overhang its
  // box is drawn that much smaller instead of spilling past the box (or off the screen).
  if (width > 0 && tw > width + 0.5f) {
    const float f = width / tw;
    tw *= f;
    th *= f;
  }
  float x = (width - tw) * 0.5f;
  if (item.align == ui::TextAlign::Left) x = 0;
  if (item.align == ui::TextAlign::Right) x = width - tw;
  const float y = (height - th) * 0.5f;
  Vec2 origin = quad[0] + ux * x + uy * y;
  if (SpriteDrawer::axisAligned(quad)) {
    // Whole pixels keep glyph edges crisp on the software renderer.
    origin = {std::round(origin.x), std::round(origin.y)};
  }
  out[0] = origin;
  out[1] = origin + ux * tw;
  out[2] = origin + ux * tw + uy * th;
  out[3] = origin + uy * th;
}

void Renderer::drawLabel(const ui::DrawItem& item, const Vec2 quad[4]) {
  const LabelTexture* label = text_.get(item, mapping_.scale);
  if (!label) return;
  Vec2 text[4];
  textQuad(item, quad, *label, text);
  if (drawWhole(label->id, label->surface, label->width, label->height, item.color, text)) return;
  if (SDL_Texture* t = text_.textureOf(*label)) {
    drawer_.texturedQuad(t, SDL_Rect{0, 0, label->width, label->height}, text, SpriteDrawer::toSdl(item.color));
  }
}

bool Renderer::drawWhole(uint64_t id, SDL_Surface* surface, int width, int height, Color color, const Vec2 quad[4]) {
  BakeRequest r;
  r.sourceId = id;
  r.source = surface;
  r.from = {0, 0, width, height};
  r.tint = SpriteDrawer::toSdl(color);
  return drawBaked(r, quad);
}

}  // namespace qv::render
