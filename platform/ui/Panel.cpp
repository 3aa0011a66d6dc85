/*
 * Works out a panel's clip region as a rectangle, first in local space and from that in world
 * space.
 */
#include "platform/ui/Panel.h"

#include <algorithm>

#include "platform/engine/Object.h"

namespace qv::ui {

Rect Panel::localClipRect() const {
  Vec2 c = clipCenter_ + clipOffset_;
  return {c.x - clipSize_.x * 0.5f, c.y - clipSize_.y * 0.5f, c.x + clipSize_.x * 0.5f,
          c.y + clipSize_.y * 0.5f};
}

Rect Panel::worldClipRect() const {
  Rect l = localClipRect();
  Vec3 a = object().localToWorld({l.left, l.bottom, 0});
  Vec3 b = object().localToWorld({l.right, l.top, 0});
  // A negative scale swaps the corners, so min and max restore their order.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace qv::ui
