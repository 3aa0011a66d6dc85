// A scroll bar: a progress bar whose foreground is the thumb bar, `barSize` of the background
// long and placed at `value` along what is left (value 0 = start: left, or top for a vertical
// bar, whose default direction is top to bottom). Press and drag on the bar (or its
// foreground, whose events are relayed) move the value. Scroll views drive it and follow it.
// Main thread.
#pragma once

#include "platform/ui/ProgressBar.h"

namespace qv::ui {

class ScrollBar : public ProgressBar {
 public:
  float barSize() const { return barSize_; }
  void setBarSize(float s);
  // Relays the foreground's events to this bar as well.
  void setForegroundRelayed(Widget* w);

  void updateVisuals() override;
  void onPress(bool pressed) override;
  void onDrag(Vec2 delta) override;

 private:
  void followPointer();
  float barSize_ = 1;
};

}  // namespace qv::ui
