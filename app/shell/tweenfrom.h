// Makes an object's position tween start from wherever the layout has put the object: 0.1 s
// after start the tween's start point is the object's local position.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

class tweenfrom : public qv::Component {
 public:
  void onStart() override;
  // The position tween's "from" = the local position now.
  void inv();
};
