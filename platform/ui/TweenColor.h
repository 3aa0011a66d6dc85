// Tweens the colour (alpha included) of the object's widget. Main thread.
#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widget.h"

namespace qv::ui {

class TweenColor : public Tween {
 public:
  Color from = Color::white(), to = Color::white();

 protected:
  void apply(float v, bool) override {
    if (auto* w = object().getComponent<Widget>()) w->setColor(lerp(from, to, v));
  }
};

}  // namespace qv::ui
