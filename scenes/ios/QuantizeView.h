// Builds the launch-quantize control "QuantizeButton" in the preset bar: a small button that
// shows the mode (free, on the beat, on the bar) and steps through the three on a press or on
// its key (right Shift). The mode is the stored setting "quantize" (LaunchQuantize). Main
// thread, while the main scene is built.
#pragma once

#include "scenes/ios/ScreenBuilder.h"

namespace qv::scenes {

qv::Object* buildQuantizeControl(ScreenBuilder& b, qv::Object* topBar);

}  // namespace qv::scenes
