// Runs an action when its object is pressed (touch or key), for the screen's plain buttons:
// the preset arrows and the transport. Main thread.
#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace qv::scenes {

class PressAction : public qv::Component {
 public:
  explicit PressAction(std::function<void()> action) : action_(std::move(action)) {}
  void onPress(bool pressed) override {
    if (pressed && action_) action_();
  }

 private:
  std::function<void()> action_;
};

}  // namespace qv::scenes
