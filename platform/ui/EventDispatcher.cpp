#include "platform/ui/EventDispatcher.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/UiRoot.h"

namespace qv::ui {

namespace {

// Handlers may add or remove components; deliver to the ones present when the event began and
// skip any that were disabled or destroyed meanwhile.
template <class Fn>
void deliver(Object& target, Fn fn) {
  std::vector<Component*> list;
  list.reserve(target.components().size());
  for (const auto& c : target.components()) list.push_back(c.get());
  for (Component* c : list) {
    if (c->isActiveAndEnabled()) fn(*c);
  }
}

}  // namespace

void EventDispatcher::sendPress(Object& t, bool p) {
  deliver(t, [p](Component& c) { c.onPress(p); });
}
void EventDispatcher::sendClick(Object& t) {
  deliver(t, [](Component& c) { c.onClick(); });
}
void EventDispatcher::sendDoubleClick(Object& t) {
  deliver(t, [](Component& c) { c.onDoubleClick(); });
}
void EventDispatcher::sendDrag(Object& t, Vec2 d) {
  deliver(t, [d](Component& c) { c.onDrag(d); });
}
void EventDispatcher::sendDragOut(Object& t) {
  deliver(t, [](Component& c) { c.onDragOut(); });
}

void EventDispatcher::sendWheel(Object& t, float n) {
  deliver(t, [n](Component& c) { c.onWheel(n); });
}

void EventDispatcher::dispatch(const std::vector<PointerEvent>& events) {
  for (const PointerEvent& e : events) {
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        down(e.position);
        break;
      case PointerEvent::Kind::Move:
        move(e.position);
        break;
      case PointerEvent::Kind::Up:
        up(e.position);
        break;
      case PointerEvent::Kind::Wheel:
        wheel(e.position, e.wheel);
        break;
    }
  }
}

void EventDispatcher::down(Vec2 screen) {
  pointerVirtual_ = root_.screenToVirtual(screen);
  pointerWorld_ = root_.virtualToWorld(pointerVirtual_);
  lastDelta_ = {};
  if (pressed_) up(screen);  // a lost release: finish the old press first
  Object* hit = root_.hitTest(pointerVirtual_);
  hovered_ = hit;
  pressed_ = hit;
  insidePressed_ = hit != nullptr;
  travelled_ = 0;
  if (hit) sendPress(*hit, true);
}

void EventDispatcher::move(Vec2 screen) {
  Vec2 v = root_.screenToVirtual(screen);
  // Virtual pixels are y down; the drag delta is given y up like the world.
  Vec2 delta{v.x - pointerVirtual_.x, pointerVirtual_.y - v.y};
  pointerVirtual_ = v;
  pointerWorld_ = root_.virtualToWorld(v);
  if (delta.x == 0 && delta.y == 0) return;
  lastDelta_ = delta;
  Object* hit = root_.hitTest(v);
  hovered_ = hit;
  if (!pressed_) return;
  travelled_ += delta.length();
  Object* target = pressed_;
  sendDrag(*target, delta);
  // A handler may have destroyed the pressed object's collider (forget() cleared it).
  if (pressed_ != target) return;
  bool inside = hit == pressed_;
  if (insidePressed_ && !inside) sendDragOut(*pressed_);
  insidePressed_ = inside;
}

void EventDispatcher::up(Vec2 screen) {
  Vec2 v = root_.screenToVirtual(screen);
  pointerVirtual_ = v;
  pointerWorld_ = root_.virtualToWorld(v);
  Object* target = pressed_;
  pressed_ = nullptr;
  if (!target) return;
  Object* hit = root_.hitTest(v);
  hovered_ = hit;
  sendPress(*target, false);
  if (hit != target || travelled_ >= clickThreshold_) return;
  double now = root_.runtime().time().unscaledTime;
  bool isDouble = lastClicked_ == target && now - lastClickTime_ <= kDoubleClickSeconds;
  sendClick(*target);
  if (isDouble) {
    sendDoubleClick(*target);
    // A third quick click starts a new pair rather than making another double click.
    lastClicked_ = nullptr;
    lastClickTime_ = -1e9;
  } else {
    lastClicked_ = target;
    lastClickTime_ = now;
  }
}

void EventDispatcher::wheel(Vec2 screen, float notches) {
  // The wheel reaches what the pointer is over without moving the pointer's drag origin, so a
  // wheel turn in the middle of a drag does not count as drag distance.
  Object* hit = root_.hitTest(root_.screenToVirtual(screen));
  if (hit && notches != 0) sendWheel(*hit, notches);
}

void EventDispatcher::forget(const Object* object) {
  if (pressed_ == object) pressed_ = nullptr;
  if (hovered_ == object) hovered_ = nullptr;
  if (lastClicked_ == object) lastClicked_ = nullptr;
}

void EventDispatcher::colliderDisabled(const Object* object) {
  if (hovered_ == object) hovered_ = nullptr;
}

}  // namespace qv::ui
