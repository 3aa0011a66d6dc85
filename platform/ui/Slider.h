// A progress bar the user can set: a press or drag on the bar's touch area, or on its thumb
// (whose events are relayed to the slider), moves the value to the pointer's place along the
// background. Main thread.
#pragma once

#include "platform/ui/ProgressBar.h"

namespace qv::ui {

class Slider : public ProgressBar {
 public:
  // Also relays the thumb's press and drag events to this slider.
  void setThumb(Object* t) override;

  void onPress(bool pressed) override;
  void onDrag(Vec2 delta) override;

 private:
  void followPointer();
};

}  // namespace qv::ui
