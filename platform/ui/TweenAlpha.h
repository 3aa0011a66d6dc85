// Tweens the alpha of the object's widget, or of its panel when it has no widget. Main thread.
#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widget.h"

namespace qv::ui {

class TweenAlpha : public Tween {
 public:
  float from = 1, to = 1;

 protected:
  void apply(float v, bool) override {
    float a = lerp(from, to, v);
    if (auto* w = object().getComponent<Widget>()) {
      w->setAlpha(a);
    } else if (auto* p = object().getComponent<Panel>()) {
      p->setAlpha(a);
    }
  }
};

}  // namespace qv::ui
