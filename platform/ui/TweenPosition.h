// Tweens the object's local position from `from` to `to`. Main thread.
#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/Tween.h"

namespace qv::ui {

class TweenPosition : public Tween {
 public:
  Vec3 from, to;
  // Starts from the current position towards `to` over `seconds` (adds the tween if missing).
  static TweenPosition* begin(Object& o, float seconds, Vec3 to) {
    auto* t = o.getComponent<TweenPosition>();
    if (!t) t = o.addComponent<TweenPosition>();
    t->from = o.transform().localPosition;
    t->to = to;
    t->setDuration(seconds);
    t->resetToBeginning();
    t->playForward();
    return t;
  }

 protected:
  void apply(float v, bool) override { object().transform().localPosition = lerp(from, to, v); }
};

}  // namespace qv::ui
