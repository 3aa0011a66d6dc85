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

Hooks& hooks() {
  static Hooks table;
  return table;
}

void closeToolPanels(qv::Runtime& runtime) {
  if (hooks().closeToolPanels) hooks().closeToolPanels(runtime);
}

void effectsOff(qv::Runtime& runtime, const std::array<qv::Object*, 4>& switches) {
  if (hooks().effectsOff) hooks().effectsOff(runtime, switches);
}

void recordingsListRebuild(qv::Object* list) {
  if (hooks().recordingsListRebuild) hooks().recordingsListRebuild(list);
}

void recordingsListClear(qv::Object* list) {
  if (hooks().recordingsListClear) hooks().recordingsListClear(list);
}

bool recorderStart(AllAudioRecorder& controller) {
  return hooks().recorderStart ? hooks().recorderStart(controller) : false;
}

void recorderStop(AllAudioRecorder& controller) {
  if (hooks().recorderStop) hooks().recorderStop(controller);
}

bool recorderRunning(const AllAudioRecorder& controller) {
  return hooks().recorderRunning ? hooks().recorderRunning(controller) : false;
}

std::string recorderError(const AllAudioRecorder& controller) {
  return hooks().recorderError ? hooks().recorderError(controller) : std::string();
}

std::string word(qv::Runtime& runtime, const std::string& key) {
  return hooks().word ? hooks().word(runtime, key) : std::string();
}

}  // namespace collab
