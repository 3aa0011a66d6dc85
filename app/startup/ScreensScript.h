// Keeps its object across scene loads.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

class ScreensScript : public qv::Component {
 public:
  void onStart() override;
};
