// Small value types of the interface kit: pivots, rectangles, anchor sides and update modes.
// Plain data, used on the main thread with the widgets.
#pragma once

#include <algorithm>

#include "platform/engine/Math.h"

namespace qv::ui {

// Where a widget's position sits inside its rectangle.
enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// The pivot as a fraction of the rectangle: x 0 = left, 1 = right; y 0 = bottom, 1 = top.
inline Vec2 pivotOffset(Pivot p) {
  switch (p) {
    case Pivot::TopLeft:
      return {0.0f, 1.0f};
    case Pivot::Top:
      return {0.5f, 1.0f};
    case Pivot::TopRight:
      return {1.0f, 1.0f};
    case Pivot::Left:
      return {0.0f, 0.5f};
    case Pivot::Center:
      return {0.5f, 0.5f};
    case Pivot::Right:
      return {1.0f, 0.5f};
    case Pivot::BottomLeft:
      return {0.0f, 0.0f};
    case Pivot::Bottom:
      return {0.5f, 0.0f};
    case Pivot::BottomRight:
      return {1.0f, 0.0f};
  }
  return {0.5f, 0.5f};
}

// An axis-aligned rectangle with y up (world and local widget space).
struct Rect {
  float left = 0, bottom = 0, right = 0, top = 0;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
  Vec2 center() const { return {(left + right) * 0.5f, (bottom + top) * 0.5f}; }
  bool contains(Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
  // The point at fractions (fx, fy) of the rectangle, 0,0 = bottom left.
  Vec2 at(float fx, float fy) const { return {left + (right - left) * fx, bottom + (top - bottom) * fy}; }
  static Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
           std::min(a.top, b.top)};
    if (r.right < r.left) r.right = r.left;
    if (r.top < r.bottom) r.top = r.bottom;
    return r;
  }
  bool operator==(const Rect&) const = default;
};

// When a widget re-evaluates its anchors: every layout pass, once after each enable, or once.
enum class AnchorUpdate { OnUpdate, OnEnable, OnStart };

}  // namespace qv::ui
