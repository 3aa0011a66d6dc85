/*
 * Keeps a value from 0 to 1 and shows it through a foreground widget and a thumb. A new value is
 * made finite, clamped and rounded to a step, then drawn, and last reported to the callbacks,
 * which therefore see the updated widgets. Changing the direction or a widget redraws from the
 * stored value. The background's local rectangle is the scale both for placing the thumb and for
 * turning a world point back into a value.
 */
#include "platform/ui/ProgressBar.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTypes.h"

namespace qv::ui {

ProgressBar* ProgressBar::current_ = nullptr;

void ProgressBar::set(float v, bool notify) {
  if (!std::isfinite(v)) v = 0;
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  // With 5 steps the values are 0, 0.25, 0.5, 0.75 and 1: 0.3 becomes 1.2, rounds to 1 and gives
  // 0.25. A single step would divide by zero, hence the test.
  if (steps_ > 1) v = std::round(v * (steps_ - 1)) / static_cast<float>(steps_ - 1);
  bool changed = v != value_;
  value_ = v;
  updateVisuals();
  if (changed && notify) {
    ProgressBar* previous = current_;
    current_ = this;
    onChange.invoke(value_);
    current_ = previous;
  }
}

void ProgressBar::setFillDirection(Direction d) {
  direction_ = d;
  // Forgets the cached size, since the other axis may have a different length.
  fullSize_ = -1;
  updateVisuals();
}

Widget* ProgressBar::background() const {
  if (background_) return background_;
  return object().getComponent<Widget>();
}

void ProgressBar::setBackground(Widget* w) {
  background_ = w;
  updateVisuals();
}

void ProgressBar::setForeground(Widget* w) {
  foreground_ = w;
  fullSize_ = -1;
  updateVisuals();
}

void ProgressBar::setThumb(Object* t) {
  thumb_ = t;
  updateVisuals();
}

float ProgressBar::valueAt(Vec2 world) const {
  Widget* bg = background();
  if (!bg) return value_;
  Vec2 local = bg->object().worldToLocal({world.x, world.y, 0}).xy();
  Rect r = bg->localRect();
  float f = horizontal() ? (r.width() > 0 ? (local.x - r.left) / r.width() : 0)
                         : (r.height() > 0 ? (local.y - r.bottom) / r.height() : 0);
  // Not clamped: a point beyond the background gives a value below 0 or above 1, which set()
  // clamps.
  return inverted() ? 1 - f : f;
}

void ProgressBar::placeThumb(float f) {
  Widget* bg = background();
  if (!thumb_ || !bg) return;
  Rect r = bg->localRect();
  float t = inverted() ? 1 - f : f;
  Vec2 local = horizontal() ? Vec2{r.left + r.width() * t, r.center().y}
                            : Vec2{r.center().x, r.bottom + r.height() * t};
  Vec3 world = bg->object().localToWorld({local.x, local.y, 0});
  Vec3 old = thumb_->worldPosition();
  // Only x and y follow the value; the thumb keeps its z.
  thumb_->setWorldPosition({world.x, world.y, old.z});
}

void ProgressBar::updateVisuals() {
  if (foreground_) {
    auto* sprite = dynamic_cast<Sprite*>(foreground_);
    if (sprite && sprite->type() == SpriteType::Filled) {
      sprite->setFillDirection(horizontal() ? FillDirection::Horizontal : FillDirection::Vertical);
      sprite->setInvert(inverted());
      sprite->setFillAmount(value_);
    } else {
      // A plain foreground keeps its far edge pinned and grows from the fill's start.
      if (fullSize_ < 0) {
        // Measured once, because the foreground's own size is overwritten below: 200 wide at value
        // 0.5 becomes 100, and measuring that again would give 50.
        Widget* bg = background();
        fullSize_ = bg && bg != foreground_ ? (horizontal() ? bg->width() : bg->height())
                                            : (horizontal() ? foreground_->width() : foreground_->height());
      }
      int size = static_cast<int>(std::lround(fullSize_ * value_));
      if (horizontal()) {
        foreground_->setPivot(inverted() ? Pivot::Right : Pivot::Left);
        foreground_->setWidth(size);
      } else {
        foreground_->setPivot(inverted() ? Pivot::Top : Pivot::Bottom);
        foreground_->setHeight(size);
      }
      // Over a separate background the foreground starts at the background's start edge.
      if (Widget* bg = background(); bg && bg != foreground_) {
        Rect r = bg->localRect();
        Vec2 c = r.center();
        Vec2 edge = horizontal() ? Vec2{inverted() ? r.right : r.left, c.y}
                                 : Vec2{c.x, inverted() ? r.top : r.bottom};
        Vec3 w = bg->object().localToWorld({edge.x, edge.y, 0});
        Object& fo = foreground_->object();
        fo.setWorldPosition({w.x, w.y, fo.worldPosition().z});
      }
    }
  }
  placeThumb(value_);
}

}  // namespace qv::ui
