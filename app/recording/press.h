// The touch areas of a recordings row: a press on the progress bar ("Progress") plays or
// pauses the row, a press on its name ("Label") starts it again from the beginning, and a
// drag along the progress bar seeks.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

class RecTrack;

class press : public qv::Component {
 public:
  RecTrack* track = nullptr;

  void onPress(bool pressed) override;
  void onDrag(qv::Vec2 delta) override;
};
