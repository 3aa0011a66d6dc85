// Clicks its object when its key goes down, for buttons that act on click (the view tabs,
// whose click toggles their panel): the key does what a tap does. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Key.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/EventDispatcher.h"

namespace qv::scenes {

class KeyClick : public qv::Component {
 public:
  explicit KeyClick(qv::Key key) : key_(key) {}
  void onFrame() override {
    const qv::Input& in = runtime().input();
    if (in.keyDown(key_) && !in.keySuspended(key_)) qv::ui::EventDispatcher::sendClick(object());
  }

 private:
  qv::Key key_;
};

}  // namespace qv::scenes
