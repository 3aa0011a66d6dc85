// Adapts one interface object to the screen's shape when it is created: on a very tall
// notched screen it moves its widget's top and bottom anchors (by absolute offsets) and
// scales the object; on a 4:3 tablet it scales it. Landscape screens and ordinary phones are
// left alone.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

class ConvertingAspectPanel : public qv::Component {
 public:
  bool isChangeOffset = true;
  int topIphoneXOffset = 0;
  int bottomIphoneXOffset = 0;
  float scale = 1.0f;
  float ipadScale = 1.0f;

  void onCreate() override;
};
