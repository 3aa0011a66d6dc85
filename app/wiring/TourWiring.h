// The guided tour's calls into other subsystems: before a restart it closes the open tools
// views (through the loop engine's closeToolPanels hook, which the tools buttons fill) and the
// effects view (FXButton on "FXbtnsprt"). Main thread.
#pragma once

namespace qv::app::wiring {

// Fills tutorialDJ::closeViews.
void installTourWiring();

}  // namespace qv::app::wiring
