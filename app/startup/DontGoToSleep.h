// Keeps the app running in the background and the screen awake.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

class DontGoToSleep : public qv::Component {
 public:
  void onStart() override;
};
