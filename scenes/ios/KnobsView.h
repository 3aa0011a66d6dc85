// The knobs and group levels of the main screen: the per-pad knob rows over the pads (tag
// "Volumes", one FillAmounter knob "Knob" + pad name for every loop pad), the group sliders
// "S0".."S6" with their pan knobs "P0".."P6" in "SlidersPanel" (its tab "SlidersTab"), and the
// tools buttons "VolumeButton", "PitchButton", "PanButton", "PianoButton" beside the
// effects-view button "FXbtnsprt" (all tagged "ToolsBtns"). Built after the pads, the views
// and the tools bar, which it finds below `uiRoot` by name. Main thread, while the scene is
// built.
#pragma once

namespace qv {
class Object;
}

namespace qv::scenes {

class ScreenBuilder;

void buildKnobs(ScreenBuilder& b, qv::Object* uiRoot);

}  // namespace qv::scenes
