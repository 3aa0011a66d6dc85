#include "app/loops/Collaborators.h"

namespace collab {


void fillerAwake(qv::Object*) {}

void groupKnobsReset(AllAudioRecorder&) {}
void groupKnobsApply(AllAudioRecorder&) {}
void recordingsListRebuild(qv::Object*) {}

Hooks& hooks() {
  static Hooks table;
  return table;
}

void importPlay(qv::Object& group, const std::string& clipName) {
  if (hooks().importPlay) hooks().importPlay(group, clipName);
}
void importBrowse(qv::Object& group, int number) {
  if (hooks().importBrowse) hooks().importBrowse(group, number);
}
void importPressState(qv::Object& group, bool pressed) {
  if (hooks().importPressState) hooks().importPressState(group, pressed);
}
void importPadDown(qv::Object& group, int number, double now) {
  if (hooks().importPadDown) hooks().importPadDown(group, number, now);
}

void micPause(qv::Object& pad, bool pause) {
  if (hooks().micPause) hooks().micPause(pad, pause);
}

void micStop(qv::Object& pad) {
  if (hooks().micStop) hooks().micStop(pad);
}

void closeToolPanels(qv::Runtime& runtime) {
  if (hooks().closeToolPanels) hooks().closeToolPanels(runtime);
}

void effectsOff(qv::Runtime& runtime, const std::array<qv::Object*, 4>& switches) {
  if (hooks().effectsOff) hooks().effectsOff(runtime, switches);
}

}  // namespace collab
