// The renderer's partial frames: what changed since the picture renderChanges drew last is
// found by the damage tracker and only those areas are drawn again.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"

namespace qv::render {

FrameSettings Renderer::frameSettings() {
  FrameSettings s;
  s.screenWidth = mapping_.screenWidth;
  s.screenHeight = mapping_.screenHeight;
  s.virtualWidth = virtualWidth_;
  s.virtualHeight = virtualHeight_;
  s.background = background_;
  s.bars = bars_;
  s.textureGeneration = textures_.generation();
  s.spans = findSpanTarget() != nullptr;
  s.target = SDL_GetRenderTarget(renderer_);
  return s;
}

bool Renderer::keepsPicture() const {
  return baking_ || pictureKept_ || SDL_GetRenderTarget(renderer_) != nullptr;
}

PixelRect Renderer::itemBounds(const ui::DrawItem& item) {
  if (!(item.color.a > 0)) return {};
  constexpr float kLimit = 1e6f;  // as drawItem: such quads are skipped
  Vec2 quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i] = mapping_.toScreen(item.corners[i]);
    if (!(std::fabs(quad[i].x) < kLimit) || !(std::fabs(quad[i].y) < kLimit)) return {};
  }
  switch (item.kind) {
    case ui::DrawKind::Sprite:
      if (item.sprite.empty()) return {};
      break;
    case ui::DrawKind::Texture:
      if (item.texture.empty()) return {};
      break;
    case ui::DrawKind::Label: {
      // Text is centred on its box and may stand out of it above and below.
      const LabelTexture* label = text_.get(item, mapping_.scale);
      if (!label) return {};
      Vec2 text[4];
      textQuad(item, quad, *label, text);
      std::copy(text, text + 4, quad);
      break;
    }
    case ui::DrawKind::Rect:
      break;
  }
  float x0 = quad[0].x, x1 = quad[0].x, y0 = quad[0].y, y1 = quad[0].y;
  for (const Vec2& p : quad) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // A pixel of margin covers the rounding of every drawing path (bakes land on rounded
  // corners, SDL's fills and triangles on pixel centres).
  const PixelRect box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                      static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
  const SDL_Rect clip = clipRectFor(item.clip);
  return box.intersect({clip.x, clip.y, clip.x + clip.w, clip.y + clip.h});
}

void Renderer::clearArea(const PixelRect& area) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipValid_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Rect view;
  mapping_.viewport(view.x, view.y, view.w, view.h);
  const PixelRect inside = area.intersect({view.x, view.y, view.x + view.w, view.y + view.h});
  if (!(inside == area)) {
    const SDL_Color bars = SpriteDrawer::toSdl(bars_);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
    const SDL_Rect r{area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
    SDL_RenderFillRect(renderer_, &r);
  }
  if (inside.empty()) return;
  const SDL_Color bg = SpriteDrawer::toSdl(background_);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  const SDL_Rect r{inside.x0, inside.y0, inside.x1 - inside.x0, inside.y1 - inside.y0};
  SDL_RenderFillRect(renderer_, &r);
}

Renderer::FrameUpdate Renderer::renderChanges(const std::vector<ui::DrawItem>& items) {
  updateMapping();
  const FrameSettings settings = frameSettings();
  Damage damage = damage_.compare(items, settings, [this](const ui::DrawItem& item) { return itemBounds(item); });
  lastDamage_.clear();
  if (damage.kind == Damage::Kind::None) return FrameUpdate::Unchanged;
  // The software renderer's surfaces and a target texture keep the last picture; a GPU's back
  // buffer does not.
  if (damage.kind == Damage::Kind::Full || !keepsPicture()) {
    beginFrame();
    drawItems(items);
    endFrame();
    damage_.commit(items, settings);
    return FrameUpdate::Full;
  }
  startFrame();
  const std::vector<PixelRect>& bounds = damage_.bounds();
  for (const PixelRect& area : damage.rects) {
    clearArea(area);
    damageClip_ = area;
    damageClipOn_ = true;
    for (size_t i = 0; i < items.size(); ++i) {
      if (bounds[i].intersects(area)) drawItem(items[i]);
    }
    damageClipOn_ = false;
  }
  endFrame();
  lastDamage_ = damage.rects;
  damage_.commit(items, settings);
  return FrameUpdate::Partial;
}

}  // namespace qv::render
