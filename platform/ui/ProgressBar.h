// A value 0..1 shown by a foreground widget over a background: a filled sprite gets the value
// as its fill amount; any other foreground is resized along the fill direction (its pivot goes
// to the fill's start edge and it is placed on the background's start edge); an optional
// thumb object is moved to the value's place along the background. Change callbacks run when
// the value changes. The Slider adds touch input on top. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/CallbackList.h"
#include "platform/ui/Lifetime.h"

namespace qv {
class Object;
}

namespace qv::ui {

class Widget;

class ProgressBar : public Component, public Lifetime {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  // Run with the new value after each change, in order.
  CallbackList<float> onChange;
  // The bar whose change callbacks are running, or nullptr.
  static ProgressBar* current() { return current_; }

  float value() const { return value_; }
  // Clamps to 0..1 (and to the steps); runs the change callbacks when the value changed.
  void setValue(float v) { set(v, true); }
  void set(float v, bool notify);
  int numberOfSteps() const { return steps_; }
  void setNumberOfSteps(int n) { steps_ = n < 0 ? 0 : n; }

  Direction fillDirection() const { return direction_; }
  void setFillDirection(Direction d);
  // The background defaults to the widget on the bar's own object.
  Widget* background() const;
  void setBackground(Widget* w);
  Widget* foreground() const { return foreground_; }
  void setForeground(Widget* w);
  Object* thumb() const { return thumb_; }
  virtual void setThumb(Object* t);

  // Redraws the foreground and thumb from the value.
  virtual void updateVisuals();

  void onCreate() override { updateVisuals(); }

 protected:
  bool horizontal() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
  }
  bool inverted() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  }
  // The value under a world point, along the background.
  float valueAt(Vec2 world) const;
  // Places the thumb at fraction f along the background.
  void placeThumb(float f);

 private:
  float value_ = 1;
  int steps_ = 0;
  Direction direction_ = Direction::LeftToRight;
  Widget* background_ = nullptr;
  Widget* foreground_ = nullptr;
  Object* thumb_ = nullptr;
  int fullSize_ = -1;  // the resized foreground's size at value 1
  static ProgressBar* current_;
};

}  // namespace qv::ui
