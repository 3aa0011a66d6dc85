// A progress bar the user can set: a press or drag on the bar's touch area, or on its thumb
// (whose events are relayed to the slider), moves the value to the pointer's place along the
// background; each notch of the mouse wheel over it moves the value by wheelStep() towards
// the end the wheel turns to (up or right for a turn up). Main thread.
#pragma once

#include "platform/ui/ProgressBar.h"

namespace qv::ui {

class Slider : public ProgressBar {
 public:
  // Also relays the thumb's press and drag events to this slider.
  void setThumb(Object* t) override;

  void onPress(bool pressed) override;
  void onDrag(Vec2 delta) override;
  void onWheel(float notches) override;

  float wheelStep() const { return wheelStep_; }
  void setWheelStep(float step) { wheelStep_ = step; }

 private:
  void followPointer();

  float wheelStep_ = 0.05f;
};

}  // namespace qv::ui
