// Tweens the object's local scale from `from` to `to`. Main thread.
#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/Tween.h"

namespace qv::ui {

class TweenScale : public Tween {
 public:
  Vec3 from{1, 1, 1}, to{1, 1, 1};

 protected:
  void apply(float v, bool) override { object().transform().localScale = lerp(from, to, v); }
};

}  // namespace qv::ui
