// The knobs' and group sliders' calls across subsystems:
//
//   effects -> loop engine   which pad is current in its group (PadGroups), for the pad
//                            knobs and the group sliders
//   loop engine -> effects   the transport's reset puts the group sliders back
//                            (groupKnobsReset -> PanVolume::Reset), a preset load re-applies
//                            them (groupKnobsApply -> PanVolume::UpdateVolume), and the full
//                            reset closes the open tools view (closeToolPanels)
//
// PanVolume lives on the object "SlidersPanel". Main thread.
#pragma once

namespace wiring {

void installKnobsWiring();

}  // namespace wiring
