// The look of a playing pad, on the pad's playing indicator (child 0): while the indicator is
// active it turns its radial fill with the progress of the pad's own voice (a microphone pad)
// or else its group's voice through the loop, and it
// darkens the pad's icon and key label so they stay readable on the lit colour. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv::scenes {

class PadSweep : public qv::Component {
 public:
  void onFrame() override;
  void onEnable() override;
  void onDisable() override;

  qv::Color iconOff, iconOn;

 private:
  void tint(bool lit);
};

}  // namespace qv::scenes
