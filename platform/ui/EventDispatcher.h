// Turns the frame's pointer events into interface events on scene objects. Owned by the
// interface root, which runs it once per frame in the engine's input stage. Main thread.
//
// Rules (one pointer; the desktop mouse is one touch):
// - Down: the topmost collider under the pointer is hit (highest panel depth, then highest
//   widget depth, then the later one in hierarchy order). Every enabled component of the hit
//   object gets onPress(true). The object stays "pressed" until the pointer goes up.
// - Move while pressed: the pressed object's components get onDrag(delta), delta in virtual
//   pixels with y up (so an upward drag is positive). When the pointer leaves the pressed
//   object's touch area they get onDragOut (again at each later leave).
// - Up: the pressed object gets onPress(false); if the pointer is still over it and travelled
//   less than clickThreshold() virtual pixels since the press, it gets onClick; a click that
//   follows the previous click on the same object within kDoubleClickSeconds of real time also
//   gets onDoubleClick (after its onClick).
// - Wheel: the topmost collider under the pointer gets onWheel(notches); it needs no press
//   and leaves a press in progress alone.
// - Multi-touch is a switch kept for the app (the desktop delivers one pointer either way).
#pragma once

#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace qv {
class Object;
}

namespace qv::ui {

class UiRoot;

class EventDispatcher {
 public:
  static constexpr double kDoubleClickSeconds = 0.35;

  explicit EventDispatcher(UiRoot& root) : root_(root) {}

  void dispatch(const std::vector<PointerEvent>& events);

  Object* pressed() const { return pressed_; }
  Object* hovered() const { return hovered_; }
  // The pointer's last position, in world space and in virtual-screen pixels.
  Vec2 pointerWorld() const { return pointerWorld_; }
  Vec2 pointerVirtual() const { return pointerVirtual_; }
  // The last drag delta (virtual pixels, y up).
  Vec2 lastDelta() const { return lastDelta_; }

  float clickThreshold() const { return clickThreshold_; }
  void setClickThreshold(float pixels) { clickThreshold_ = pixels; }
  bool multiTouch() const { return multiTouch_; }
  void setMultiTouch(bool on) { multiTouch_ = on; }

  // The object goes away: drop every reference to it.
  void forget(const Object* object);
  void colliderDisabled(const Object* object);

  // Direct delivery to every enabled component of an object (key mappings, tests).
  static void sendPress(Object& target, bool pressed);
  static void sendClick(Object& target);
  static void sendDoubleClick(Object& target);
  static void sendDrag(Object& target, Vec2 delta);
  static void sendDragOut(Object& target);
  static void sendWheel(Object& target, float notches);

 private:
  void down(Vec2 screen);
  void move(Vec2 screen);
  void up(Vec2 screen);
  void wheel(Vec2 screen, float notches);

  UiRoot& root_;
  Object* pressed_ = nullptr;
  Object* hovered_ = nullptr;
  Object* lastClicked_ = nullptr;
  double lastClickTime_ = -1e9;
  bool insidePressed_ = false;
  float travelled_ = 0;
  Vec2 pointerWorld_, pointerVirtual_, lastDelta_;
  float clickThreshold_ = 20;
  bool multiTouch_ = false;
};

}  // namespace qv::ui
