// The first scene's starter: keeps its object across scene loads and, half a second (scaled
// time) after its start hook, loads the main scene "ios".
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"

class DontDestroyStart : public qv::Component {
 public:
  void onStart() override;
  qv::Sequence DelayStart();
};
