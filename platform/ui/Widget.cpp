/*
 * Keeps a rectangle's size in whole pixels, places it by anchors and turns it into a draw item.
 * The setters change size or anchors and mark the interface changed, so that a later layout is not
 * skipped. In a layout pass, layoutPass evaluates the anchors through updateAnchors and
 * applySides, which write the size and the object's local position, then lays out the content and
 * fits the box collider. Drawing and worldRect start from localRect and go through worldCorners,
 * so they reflect whatever the last pass or setter left.
 */
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/UiRoot.h"

namespace qv::ui {

namespace {
int roundPixels(float v) { return static_cast<int>(std::lround(v)); }
}  // namespace

void Widget::setWidth(int w) {
  w = std::max(0, w);
  if (w == width_) return;
  width_ = w;
  // The height follows the width: at a ratio of 1.5, a width of 300 gives 200. The test on aspect_
  // keeps a ratio of 0 out of the division.
  if (keepAspect_ == AspectRatio::BasedOnWidth && aspect_ > 0) height_ = roundPixels(w / aspect_);
  markInterfaceChanged();
  onResize();
}

void Widget::setHeight(int h) {
  h = std::max(0, h);
  if (h == height_) return;
  height_ = h;
  if (keepAspect_ == AspectRatio::BasedOnHeight) width_ = roundPixels(h * aspect_);
  markInterfaceChanged();
  onResize();
}

// Takes both sides as given without applying a kept ratio; setAspectRatio relies on this to store
// a pair it has already worked out.
void Widget::setSize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  markInterfaceChanged();
  onResize();
}

// A height of 0 leaves the earlier ratio in place, while a width of 0 stores a ratio of 0, which
// the divisions by aspect_ test for.
void Widget::setKeepAspectRatio(AspectRatio mode) {
  keepAspect_ = mode;
  markInterfaceChanged();
  // The ratio is taken from the current size, so that switching the mode on keeps the shape.
  if (mode != AspectRatio::Free && height_ > 0) aspect_ = static_cast<float>(width_) / height_;
}

void Widget::setAspectRatio(float ratio) {
  // Written as a negation so that NaN is rejected along with zero and negative ratios.
  if (!(ratio > 0)) return;
  aspect_ = ratio;
  markInterfaceChanged();
  if (keepAspect_ == AspectRatio::BasedOnWidth) setSize(width_, roundPixels(width_ / ratio));
  if (keepAspect_ == AspectRatio::BasedOnHeight) setSize(roundPixels(height_ * ratio), height_);
}

// Fractions 0 and 1 with no offsets pin each side to the same side of the target, so the widget
// fills it.
void Widget::setAnchor(Object* target) { setAnchor(target, 0, 0, 0, 0, 1, 0, 1, 0); }

void Widget::setAnchor(Object* target, float relLeft, float absLeft, float relBottom, float absBottom,
                       float relRight, float absRight, float relTop, float absTop) {
  leftAnchor = {target, relLeft, absLeft};
  bottomAnchor = {target, relBottom, absBottom};
  rightAnchor = {target, relRight, absRight};
  topAnchor = {target, relTop, absTop};
  // Makes the next pass evaluate the anchors even in the OnEnable and OnStart modes, which
  // otherwise leave them alone.
  anchorsPending_ = true;
  markInterfaceChanged();
}

void Widget::clearAnchors() {
  leftAnchor = rightAnchor = bottomAnchor = topAnchor = {};
  markInterfaceChanged();
}

namespace {
bool sameAnchor(const AnchorPoint& a, const AnchorPoint& b) {
  return a.target == b.target && a.relative == b.relative && a.absolute == b.absolute;
}
}  // namespace

// Finds anchors that were assigned directly, without a setter marking the change. The indices must
// match the order in which layoutPass stores its copies.
bool Widget::anchorsEditedSinceLayout() const {
  return !sameAnchor(leftAnchor, laidOutAnchors_[0]) || !sameAnchor(rightAnchor, laidOutAnchors_[1]) ||
         !sameAnchor(bottomAnchor, laidOutAnchors_[2]) || !sameAnchor(topAnchor, laidOutAnchors_[3]);
}

bool Widget::isAnchored() const {
  return leftAnchor.target || rightAnchor.target || bottomAnchor.target || topAnchor.target;
}

// Clears the whole side, offsets included, so no pointer to the target remains; sides on other
// targets stay.
void Widget::dropAnchorTarget(const Object* target) {
  for (AnchorPoint* a : {&leftAnchor, &rightAnchor, &bottomAnchor, &topAnchor}) {
    if (a->target == target) *a = {};
  }
  markInterfaceChanged();
}

void Widget::updateAnchors() {
  if (!isAnchored()) return;
  Object* parent = object().parent();
  // A side's target rectangle, taken into the parent's space (where the position lives). The
  // four sides usually share one target, so its rectangle is converted once.
  const Object* cached = nullptr;
  Vec3 lo, hi;
  auto side = [&](const AnchorPoint& a, bool horizontal, float& out) {
    // A side aimed at the widget itself counts as unanchored, since its own rectangle would
    // otherwise feed back into its size.
    if (!a.target || a.target == &object()) return false;
    if (a.target != cached) {
      cached = a.target;
      Rect w = UiRoot::anchorRectOf(*a.target, object());
      lo = {w.left, w.bottom, 0};
      hi = {w.right, w.top, 0};
      if (parent) {
        lo = parent->worldToLocal(lo);
        hi = parent->worldToLocal(hi);
      }
    }
    float from = horizontal ? lo.x : lo.y, to = horizontal ? hi.x : hi.y;
    // For a target spanning 100 to 300 in the parent's space, relative 0.5 and absolute -10 give
    // 190.
    out = from + (to - from) * a.relative + a.absolute;
    return true;
  };
  float l = 0, r = 0, b = 0, t = 0;
  bool hl = side(leftAnchor, true, l), hr = side(rightAnchor, true, r);
  bool hb = side(bottomAnchor, false, b), ht = side(topAnchor, false, t);
  // A kept aspect ratio: the leading axis follows its anchors, the other side's size follows
  // from it, and when both of that axis's sides are anchored the widget is centred between them.
  const Vec3 scale = std::as_const(object()).transform().localScale;
  auto centred = [](float& lo, float& hi, float size) {
    float c = (lo + hi) * 0.5f;
    lo = c - size * 0.5f;
    hi = c + size * 0.5f;
  };
  // The height must be settled first, because the width is derived from it.
  if (keepAspect_ == AspectRatio::BasedOnHeight) {
    applySides(false, b, t, hb, ht);
    if (int w = roundPixels(static_cast<float>(height_) * aspect_); w != width_) {
      width_ = w;
      markInterfaceChanged();
    }
    // Sides are in parent units, so the size is scaled here and applySides divides the scale out
    // again. With width 300, scale 1 and sides 0 and 400, the span becomes 50 to 350 and the width
    // stays 300.
    if (hl && hr) centred(l, r, static_cast<float>(width_) * (scale.x == 0 ? 1 : scale.x));
    applySides(true, l, r, hl, hr);
  } else if (keepAspect_ == AspectRatio::BasedOnWidth && aspect_ > 0) {
    applySides(true, l, r, hl, hr);
    if (int h = roundPixels(static_cast<float>(width_) / aspect_); h != height_) {
      height_ = h;
      markInterfaceChanged();
    }
    if (hb && ht) centred(b, t, static_cast<float>(height_) * (scale.y == 0 ? 1 : scale.y));
    applySides(false, b, t, hb, ht);
  } else {
    applySides(true, l, r, hl, hr);
    applySides(false, b, t, hb, ht);
  }
}

// With both sides, the span sets size and position; with one, the size is kept and the widget
// moves to meet that side. For example, only a right side at 400, width 300 and a left pivot give
// position 100.
void Widget::applySides(bool horizontal, float lo, float hi, bool hasLo, bool hasHi) {
  if (!hasLo && !hasHi) return;
  const Transform& tr = std::as_const(object()).transform();
  float scale = horizontal ? tr.localScale.x : tr.localScale.y;
  if (scale == 0) scale = 1;
  Vec2 pv = pivotOffset(pivot_);
  float p = horizontal ? pv.x : pv.y;
  const float old = horizontal ? tr.localPosition.x : tr.localPosition.y;
  float pos = old;
  if (hasLo && hasHi) {
    // Sides that have crossed give size 0 rather than a negative one.
    int size = std::max(0, roundPixels((hi - lo) / scale));
    if (horizontal && size != width_) {
      width_ = size;
      markInterfaceChanged();
      onResize();
    } else if (!horizontal && size != height_) {
      height_ = size;
      markInterfaceChanged();
      onResize();
    }
    // Uses the unrounded span, so rounding the size does not shift the pivot.
    pos = lo + (hi - lo) * p;
  } else {
    float size = static_cast<float>(horizontal ? width_ : height_) * scale;
    pos = hasLo ? lo + size * p : hi - size * (1 - p);
  }
  // Written only when it moved: an unchanged pass leaves the transform (and the world maps
  // cached below it) alone, so the next layout can be skipped.
  if (pos == old) return;
  Vec3& target = object().transform().localPosition;
  (horizontal ? target.x : target.y) = pos;
}

// The pivot is the origin: a centred 200 x 100 widget spans -100 to 100 and -50 to 50.
Rect Widget::localRect() const {
  Vec2 pv = pivotOffset(pivot_);
  float left = -pv.x * static_cast<float>(width_);
  float bottom = -pv.y * static_cast<float>(height_);
  return {left, bottom, left + static_cast<float>(width_), bottom + static_cast<float>(height_)};
}

void Widget::worldCorners(Vec2 out[4]) const {
  Rect r = localRect();
  const WorldMatrix& m = object().worldMatrix();
  out[0] = m.apply(Vec2{r.left, r.bottom});
  out[1] = m.apply(Vec2{r.left, r.top});
  out[2] = m.apply(Vec2{r.right, r.top});
  out[3] = m.apply(Vec2{r.right, r.bottom});
}

// The axis-aligned bounds of the four corners, larger than the widget itself when it is rotated.
Rect Widget::worldRect() const {
  Vec2 c[4];
  worldCorners(c);
  Rect r{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const Vec2& p : c) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
  }
  return r;
}

void Widget::layoutPass() {
  switch (anchorUpdate_) {
    case AnchorUpdate::OnUpdate:
      updateAnchors();
      break;
    case AnchorUpdate::OnEnable:
    case AnchorUpdate::OnStart:
      if (anchorsPending_) updateAnchors();
      break;
  }
  anchorsPending_ = false;
  laidOutAnchors_[0] = leftAnchor;
  laidOutAnchors_[1] = rightAnchor;
  laidOutAnchors_[2] = bottomAnchor;
  laidOutAnchors_[3] = topAnchor;
  layoutContent();
  if (autoResizeCollider_) {
    // Read after the anchors and layoutContent, so a size changed by either reaches the collider
    // in the same pass.
    if (auto* box = object().getComponent<BoxCollider>()) {
      Rect r = localRect();
      box->setCenter(r.center());
      box->setSize({r.width(), r.height()});
    }
  }
}

void Widget::emit(std::vector<DrawItem>& out) const {
  if (filled_) out.push_back(baseItem(DrawKind::Rect));
}

DrawItem Widget::baseItem(DrawKind kind) const {
  DrawItem item;
  item.kind = kind;
  item.objectId = object().id();
  Vec2 c[4];
  worldCorners(c);
  // The draw list runs top-left, top-right, bottom-right, bottom-left in y-down screen space.
  const Vec2 order[4] = {c[1], c[2], c[3], c[0]};
  // Without a root there is no virtual screen to map to, and the corners stay in world space.
  for (int i = 0; i < 4; ++i) item.corners[i] = root_ ? root_->worldToVirtual(order[i]) : order[i];
  item.color = finalColor();
  item.clip = clip_;
  return item;
}

void Widget::onCreate() {
  if (UiRoot* r = UiRoot::find(runtime())) r->registerWidget(this);
}

void Widget::onEnable() {
  // Anchors that update only on enable are evaluated at the next pass after each enable.
  if (anchorUpdate_ == AnchorUpdate::OnEnable) anchorsPending_ = true;
  markInterfaceChanged();
}

void Widget::onDestroy() {
  // Looks the root up again, as it may already be gone when the widget is destroyed.
  if (UiRoot* r = UiRoot::find(runtime())) r->unregisterWidget(this);
}

}  // namespace qv::ui
