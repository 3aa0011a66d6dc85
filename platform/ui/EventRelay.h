// Passes the interface events of its object on to another component as well: a slider's thumb
// forwards press and drag to the slider, a list entry forwards drags to its scroll view. The
// object's own components still get the events. Main thread.
#pragma once

#include "platform/engine/Component.h"

namespace qv::ui {

class EventRelay : public Component {
 public:
  EventRelay() = default;
  explicit EventRelay(Component* target) : target_(target) {}

  Component* target() const { return target_; }
  void setTarget(Component* t) { target_ = t; }

  void onPress(bool p) override {
    if (ok()) target_->onPress(p);
  }
  void onClick() override {
    if (ok()) target_->onClick();
  }
  void onDoubleClick() override {
    if (ok()) target_->onDoubleClick();
  }
  void onDrag(Vec2 d) override {
    if (ok()) target_->onDrag(d);
  }
  void onDragOut() override {
    if (ok()) target_->onDragOut();
  }

 private:
  bool ok() const { return target_ && target_ != this && target_->isActiveAndEnabled(); }
  Component* target_ = nullptr;
};

}  // namespace qv::ui
