// The key-label help toggle: a press flips the stored setting "Help" (1 = key labels shown)
// and its image is white while help is on, grey while it is off.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class KeyHelpScr : public qv::Component {
 public:
  qv::Color C_white{1, 1, 1, 1};
  qv::Color C_gray{0.7f, 0.7f, 0.7f, 1};

  void onStart() override;
  void onFrame() override;
  void onPress(bool pressed) override;
};
