// A key label on a pad: fully visible while the stored setting "Help" is 1, faint (alpha
// 0.01) otherwise.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

class keyLabelScr : public qv::Component {
 public:
  void onFrame() override;
};
