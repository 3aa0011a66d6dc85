// Passes the interface events of its object on to another component as well: a slider's thumb
// forwards press and drag to the slider, a list entry forwards drags to its scroll view. The
// object's own components still get the events. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Lifetime.h"

namespace qv::ui {

class EventRelay : public Component {
 public:
  EventRelay() = default;
  // With a watch, the relay goes quiet once the target's lifetime token is gone.
  explicit EventRelay(Component* target, Lifetime::Watch watch = {})
      : target_(target), watch_(std::move(watch)), watched_(!watch_.expired()) {}

  Component* target() const { return watched_ && watch_.expired() ? nullptr : target_; }
  void setTarget(Component* t, Lifetime::Watch watch = {}) {
    target_ = t;
    watch_ = std::move(watch);
    watched_ = !watch_.expired();
  }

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
  void onWheel(float n) override {
    if (ok()) target_->onWheel(n);
  }

 private:
  bool ok() const {
    if (watched_ && watch_.expired()) return false;
    return target_ && target_ != this && target_->isActiveAndEnabled();
  }
  Component* target_ = nullptr;
  Lifetime::Watch watch_;
  bool watched_ = false;
};

}  // namespace qv::ui
