// A two-state toggle button whose state is the stored setting "ali": 0 at every start,
// flipped on click; its sprite is "theme off" while on and "scroll " while off.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

class gogo : public qv::Component {
 public:
  void onStart() override;
  void onClick() override;
  void onFrame() override;
};
