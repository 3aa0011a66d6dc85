/*
 * Draws the foreground as a handle whose length is a share of the background, and turns presses
 * and drags into values. The pointer stands for the handle's centre, so the value is worked out
 * from there. Setting that value then moves the handle through updateVisuals.
 */
#include "platform/ui/ScrollBar.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/EventRelay.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv::ui {

void ScrollBar::setBarSize(float s) {
  barSize_ = s < 0 ? 0 : (s > 1 ? 1 : s);
  updateVisuals();
}

void ScrollBar::setForegroundRelayed(Widget* w) {
  if (w && &w->object() != &object()) {
    // Touches on another object's widget reach the bar through a relay; one that already targets
    // this bar is enough.
    bool relayed = false;
    for (EventRelay* r : w->object().getComponents<EventRelay>()) relayed = relayed || r->target() == this;
    if (!relayed) w->object().addComponent<EventRelay>(this, watch());
  }
  setForeground(w);
}

void ScrollBar::updateVisuals() {
  Widget* bg = background();
  Widget* fg = foreground();
  if (!bg || !fg || bg == fg) return;
  Rect r = bg->localRect();
  bool h = horizontal();
  float length = h ? r.width() : r.height();
  float size = std::max(1.0f, length * barSize_);
  // With length 200 and bar size 0.25 the handle is 50 long, so value 0.5 starts it at 75 and
  // centres it at 100.
  float start = value() * (length - size);
  // Along the axis from the start edge; a vertical bar starts at the top unless set otherwise.
  float centre = start + size * 0.5f;
  float t = inverted() ? length - centre : centre;
  Vec2 local = h ? Vec2{r.left + t, r.center().y} : Vec2{r.center().x, r.bottom + t};
  fg->setPivot(Pivot::Center);
  if (h) {
    fg->setWidth(static_cast<int>(std::lround(size)));
  } else {
    fg->setHeight(static_cast<int>(std::lround(size)));
  }
  Vec3 w = bg->object().localToWorld({local.x, local.y, 0});
  Object& fo = fg->object();
  fo.setWorldPosition({w.x, w.y, fo.worldPosition().z});
}

void ScrollBar::followPointer() {
  UiRoot* r = UiRoot::find(runtime());
  if (!r || barSize_ >= 1) return;
  float f = valueAt(r->events().pointerWorld());
  // Undoes the placement in updateVisuals: at bar size 0.25, f = 0.875 gives 0.75 / 0.75 = 1. Bar
  // size 1 would divide by zero and has returned above.
  setValue((f - barSize_ * 0.5f) / (1 - barSize_));
}

void ScrollBar::onPress(bool pressed) {
  if (pressed) followPointer();
}

void ScrollBar::onDrag(Vec2) { followPointer(); }

}  // namespace qv::ui
