// The first scene's starter: keeps its object across scene loads and, half a second (scaled
// time) after its start hook, loads the main scene "ios". The wait is put to use: its start
// calls `whileWaiting` (the wiring layer has the stored preset decoded meanwhile).
//
// Main thread only.
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"

namespace qv {
class Runtime;
}

class DontDestroyStart : public qv::Component {
 public:
  // Called once the wait begins; may be empty.
  static std::function<void(qv::Runtime&)> whileWaiting;

  void onStart() override;
  qv::Sequence DelayStart();
};
