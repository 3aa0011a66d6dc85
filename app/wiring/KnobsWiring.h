// The knobs' and group sliders' calls across subsystems:
//
//   effects -> loop engine   which pad is current in its group (PadGroups), for the pad
//                            knobs and the group sliders
//   start-up -> effects      the knob type of every pad knob (LoadingScript::setKnobType,
//                            for UpdateControls and Reset)
//   loop engine -> effects   a pad's start gives its group voice the pad's stored knob
//                            values (padStarted -> FillAmounter::applyStored);
//                            the transport's reset puts the group sliders back
//                            (groupKnobsReset -> PanVolume::Reset), a preset load re-applies
//                            them (groupKnobsApply -> PanVolume::UpdateVolume), and the full
//                            reset closes the open tools view (closeToolPanels)
//
// PanVolume lives on the object "SlidersPanel". Main thread.
#pragma once

namespace qv::app::wiring {

void installKnobsWiring();

}  // namespace qv::app::wiring
