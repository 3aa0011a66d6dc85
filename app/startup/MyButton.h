// A plain clickable that runs its callbacks on click. (The callback list is `onClickList`:
// the engine's click hook already takes the name onClick.)
//
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

class MyButton : public qv::Component {
 public:
  std::vector<std::function<void()>> onClickList;

  void onClick() override;
};
