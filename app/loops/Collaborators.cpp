#include "app/loops/Collaborators.h"

namespace collab {

void importPlay(qv::Object&, const std::string&) {}
void importBrowse(qv::Object&, int) {}
void importPressState(qv::Object&, bool) {}
void importPadDown(qv::Object&, int, double) {}

void micPause(qv::Object&, bool) {}

void fillerAwake(qv::Object*) {}

void groupKnobsReset(AllAudioRecorder&) {}
void groupKnobsApply(AllAudioRecorder&) {}
void recordingsListRebuild(qv::Object*) {}

void closeToolPanels(qv::Runtime&) {}
void effectsOff(qv::Runtime&, const std::array<qv::Object*, 4>&) {}

}  // namespace collab
