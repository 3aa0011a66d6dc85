// The full-reset button: a press marks a reset as pending in the stored setting named after
// its object; the next frame stops every loop group and one-shot, closes open tool panels,
// switches every live effect off and puts the knobs back to volume. The master loop keeps
// running and the groups keep their pads' switch states.
//
// Main thread only.
#pragma once

#include <array>
#include <string>

#include "platform/engine/Component.h"

namespace qv {
class Object;
}


class LoopScreen : public qv::Component {
 public:
  // The effect switches in the order delay, high-pass, low-pass, reverb.
  std::array<qv::Object*, 4> fxbtns{};
  // Its object's name, which is also its stored-settings key.
  std::string s;

  void onStart() override;
  void onPress(bool pressed) override;
  void onFrame() override;

  void toReset();

 private:
};
