// Runs an action on a double click of its object: the group sliders go back to full volume.
// Main thread.
#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace qv::scenes {

class DoubleClickAction : public qv::Component {
 public:
  explicit DoubleClickAction(std::function<void()> action) : action_(std::move(action)) {}
  void onDoubleClick() override {
    if (action_) action_();
  }

 private:
  std::function<void()> action_;
};

}  // namespace qv::scenes
