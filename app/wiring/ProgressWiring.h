// The loop engine's call into the visualizers: when a pad sets itself up, the progress fill
// on its child "Filler" (a MiniVisualizer) looks up the voice it follows, so the fill tracks
// the group's loop from the first tick after a preset change. Main thread.
#pragma once

namespace qv::app::wiring {

// Fills collab::hooks().fillerAwake.
void installProgressWiring();

}  // namespace qv::app::wiring
