/*
 * Slides an object's content under its panel's clip region and keeps up to two scroll bars in
 * step. Drags, wheel turns and bar changes become a local delta, narrowed by constrain() and
 * applied by moveRelative(), which shifts the object one way and the clip offset the other. In the
 * object's local space the content stays put while the region slides over it. Bars feed
 * setDragAmount() and updateScrollbars() writes to them; fromBar_ keeps that from looping.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Widget.h"

namespace qv::ui {

namespace {
const std::string kBarKey = "ScrollView.follow";
}

Panel* ScrollView::panel() const { return object().getComponent<Panel>(); }

void ScrollView::setHorizontalScrollBar(ScrollBar* bar) {
  hBar_ = bar;
  hWatch_ = bar ? bar->watch() : Watch{};
  if (bar) {
    // The bar may outlive the view: the callback checks the view's token first.
    bar->onChange.remove(kBarKey);
    bar->onChange.add(kBarKey, [this, self = watch()](float v) {
      if (self.expired() || fromBar_) return;
      fromBar_ = true;
      ScrollBar* other = verticalScrollBar();
      // The other bar's value goes in so that its axis keeps its place. updateBars is false
      // because updateScrollbars() would clear fromBar_ before this callback is done.
      setDragAmount(v, other ? other->value() : 0, false);
      fromBar_ = false;
    });
  }
}

void ScrollView::setVerticalScrollBar(ScrollBar* bar) {
  vBar_ = bar;
  vWatch_ = bar ? bar->watch() : Watch{};
  if (bar) {
    bar->setFillDirection(ProgressBar::Direction::TopToBottom);
    bar->onChange.remove(kBarKey);
    bar->onChange.add(kBarKey, [this, self = watch()](float v) {
      if (self.expired() || fromBar_) return;
      fromBar_ = true;
      ScrollBar* other = horizontalScrollBar();
      setDragAmount(other ? other->value() : 0, v, false);
      fromBar_ = false;
    });
  }
}

Rect ScrollView::bounds() const {
  bool any = false;
  Rect b;
  for (Widget* w : object().getComponentsInChildren<Widget>()) {
    // A widget on the view's own object does not count as content.
    if (&w->object() == &object() || !w->enabled()) continue;
    Vec2 c[4];
    w->worldCorners(c);
    for (const Vec2& p : c) {
      Vec2 l = object().worldToLocal({p.x, p.y, 0}).xy();
      if (!any) {
        b = {l.x, l.y, l.x, l.y};
        any = true;
      }
      b.left = std::min(b.left, l.x);
      b.right = std::max(b.right, l.x);
      b.bottom = std::min(b.bottom, l.y);
      b.top = std::max(b.top, l.y);
    }
  }
  return b;
}

Rect ScrollView::region() const {
  Panel* p = panel();
  return p ? p->localClipRect() : Rect{};
}

Vec2 ScrollView::constrain(Vec2 d) const {
  if (movement_ == Movement::Horizontal) d.y = 0;
  if (movement_ == Movement::Vertical) d.x = 0;
  return d;
}

void ScrollView::moveRelative(Vec2 d) {
  Transform& t = object().transform();
  t.localPosition.x += d.x;
  t.localPosition.y += d.y;
  if (Panel* p = panel()) p->setClipOffset(p->clipOffset() - d);
}

// Content from 0 to 300 and a region from 0 to 100 give, for x = 0.5, lerp(0, -200, 0.5) = -100:
// the object moves 100 left and the region then covers 100 to 200.
void ScrollView::setDragAmount(float x, float y, bool updateBars) {
  Rect c = region(), b = bounds();
  x = std::clamp(x, 0.0f, 1.0f);
  y = std::clamp(y, 0.0f, 1.0f);
  // At 0 the content's left (top) edge is on the region's; at 1 its right (bottom) edge.
  Vec2 d{lerp(c.left - b.left, c.right - b.right, x), lerp(c.top - b.top, c.bottom - b.bottom, y)};
  moveRelative(constrain(d));
  if (updateBars) updateScrollbars();
}

void ScrollView::resetPosition() {
  Vec2 pv = pivotOffset(contentPivot_);
  Rect c = region(), b = bounds();
  // The y terms run from bottom (0) to top (1) here, while setDragAmount() counts from the top.
  Vec2 d{lerp(c.left - b.left, c.right - b.right, pv.x), lerp(c.bottom - b.bottom, c.top - b.top, pv.y)};
  moveRelative(constrain(d));
  updateScrollbars();
}

bool ScrollView::restrictWithinBounds() {
  Rect c = region(), b = bounds();
  Vec2 pv = pivotOffset(contentPivot_);
  auto axis = [](float cmin, float cmax, float bmin, float bmax, float pivot) {
    if (bmax - bmin > cmax - cmin) {
      // Content larger than the region moves only when a gap shows at an edge, just enough to
      // close it.
      if (bmin > cmin) return cmin - bmin;
      if (bmax < cmax) return cmax - bmax;
      return 0.0f;
    }
    // Content smaller than the region rests at its pivot side.
    return lerp(cmin - bmin, cmax - bmax, pivot);
  };
  Vec2 d =
      constrain({axis(c.left, c.right, b.left, b.right, pv.x), axis(c.bottom, c.top, b.bottom, b.top, pv.y)});
  if (std::abs(d.x) < 0.01f && std::abs(d.y) < 0.01f) return false;
  moveRelative(d);
  updateScrollbars();
  return true;
}

void ScrollView::updateScrollbars() {
  Rect c = region(), b = bounds();
  fromBar_ = true;
  ScrollBar* hBar = horizontalScrollBar();
  ScrollBar* vBar = verticalScrollBar();
  if (hBar) {
    // The length that does not fit: content 300 wide in a region of 100 gives 200 and a bar size
    // of 1/3; with 100 hidden on the left the value is 100 / 200 = 0.5.
    float extra = b.width() - c.width();
    hBar->setBarSize(b.width() > 0 ? std::min(1.0f, c.width() / b.width()) : 1);
    hBar->set(extra > 0 ? (c.left - b.left) / extra : 0, true);
  }
  if (vBar) {
    float extra = b.height() - c.height();
    vBar->setBarSize(b.height() > 0 ? std::min(1.0f, c.height() / b.height()) : 1);
    vBar->set(extra > 0 ? (b.top - c.top) / extra : 0, true);
  }
  fromBar_ = false;
}

void ScrollView::onStart() { updateScrollbars(); }

void ScrollView::onPress(bool pressed) {
  dragging_ = pressed;
  if (!pressed && restrict_) restrictWithinBounds();
}

void ScrollView::onWheel(float notches) {
  // Content moves opposite to the wheel: turning it away from the user shows what lies above
  // (or to the left), as in every desktop list.
  const float step = -notches * kWheelStep;
  // One notch up makes step -60: the content moves 60 down, or 60 right in a horizontal view. An
  // unrestricted view scrolls vertically.
  Vec2 d = constrain(movement_ == Movement::Horizontal ? Vec2{-step, 0} : Vec2{0, step});
  if (d.x == 0 && d.y == 0) return;
  moveRelative(d);
  if (restrict_) restrictWithinBounds();
  updateScrollbars();
}

// The drag itself has no limit, so content can be pulled past an edge until the release in
// onPress() brings it back.
void ScrollView::onDrag(Vec2 delta) {
  Vec2 d = constrain(delta);
  if (d.x == 0 && d.y == 0) return;
  moveRelative(d);
  updateScrollbars();
}

}  // namespace qv::ui
