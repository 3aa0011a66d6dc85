/*
 * Turns a sprite widget's settings into at most one draw item and looks up the sprite's atlas size
 * in the root's catalog.
 */
#include "platform/ui/Sprite.h"

#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/ui/UiRoot.h"

namespace qv::ui {

bool Sprite::hasSprite() const {
  const SpriteCatalog* c = UiRoot::spriteCatalog(runtime());
  return c && c->spriteSize(atlas_, sprite_).has_value();
}

bool Sprite::makePixelPerfect() {
  const SpriteCatalog* c = UiRoot::spriteCatalog(runtime());
  if (!c) return false;
  std::optional<Vec2> size = c->spriteSize(atlas_, sprite_);
  if (!size) return false;
  // Catalog sizes are floats; lround takes the nearest whole pixel, so 32.5 becomes 33.
  setSize(static_cast<int>(std::lround(size->x)), static_cast<int>(std::lround(size->y)));
  return true;
}

void Sprite::emit(std::vector<DrawItem>& out) const {
  if (sprite_.empty()) return;
  if (type_ == SpriteType::Filled && fillAmount_ <= 0) return;
  DrawItem item = baseItem(DrawKind::Sprite);
  item.atlas = atlas_;
  item.sprite = sprite_;
  item.spriteType = type_;
  item.fillDirection = fillDirection_;
  // Only the filled type uses the stored amount; the others send 1, so a leftover fill value
  // cannot cut them.
  item.fillAmount = type_ == SpriteType::Filled ? fillAmount_ : 1.0f;
  item.fillClockwise = !invert_;
  item.flipX = flipX_;
  item.flipY = flipY_;
  out.push_back(std::move(item));
}

}  // namespace qv::ui
