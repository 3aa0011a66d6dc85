#include "app/loops/Collaborators.h"

namespace collab {

void importPlay(qv::Object&, const std::string&) {}
void importBrowse(qv::Object&, int) {}
void importPressState(qv::Object&, bool) {}
void importPadDown(qv::Object&, int, double) {}

void micPause(qv::Object&, bool) {}

void recordingsListRebuild(qv::Object*) {}

Hooks& hooks() {
  static Hooks table;
  return table;
}

void groupKnobsReset(AllAudioRecorder& controller) {
  if (hooks().groupKnobsReset) hooks().groupKnobsReset(controller);
}

void groupKnobsApply(AllAudioRecorder& controller) {
  if (hooks().groupKnobsApply) hooks().groupKnobsApply(controller);
}

void closeToolPanels(qv::Runtime& runtime) {
  if (hooks().closeToolPanels) hooks().closeToolPanels(runtime);
}

void fillerAwake(qv::Object* filler) {
  if (hooks().fillerAwake) hooks().fillerAwake(filler);
}

void effectsOff(qv::Runtime& runtime, const std::array<qv::Object*, 4>& switches) {
  if (hooks().effectsOff) hooks().effectsOff(runtime, switches);
}

void padCaption(qv::Object& label, const std::string& caption) {
  if (hooks().padCaption) hooks().padCaption(label, caption);
}

}  // namespace collab
