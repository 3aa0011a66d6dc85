// Builds the level meter of the main screen in its band: the object "Visualizer" with the
// meter component, its frame "Visualizer_BG" and the template element "Visualizer_element"
// that the meter copies into one row of columns; and the pads' progress bars. Main thread,
// while a scene is being built.
#pragma once

#include "scenes/ios/ScreenBuilder.h"

namespace qv {
class Object;
}

namespace qv::scenes {

// The meter's columns: enough for the band to read as a bar graph, few enough that each
// element stays a clear block at the smallest window.
inline constexpr int kMeterColumns = 24;

// Returns the meter's object.
qv::Object* buildMeter(ScreenBuilder& b, qv::Object* parent, Box band);

// Makes a pad's progress bar (its child "Filler") follow the row's loop while the pad plays.
void addPadFill(qv::Object* filler);

}  // namespace qv::scenes
