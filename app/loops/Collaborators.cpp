/*
 * The calls below look their function pointer up in one shared table and pass their arguments
 * straight through. An entry that is still null makes the call do nothing, or return false or an
 * empty string where a result is due. The table is read again on each call, so an entry filled or
 * replaced later counts from the next call on. Nothing here locks the table.
 */
#include "app/loops/Collaborators.h"

namespace qv::app::collab {

Hooks& hooks() {
  // Built on the first call to hooks(), so code that fills the table while other files' statics
  // are still being set up finds it constructed, with its pointers null.
  static Hooks table;
  return table;
}

void groupKnobsReset(AllAudioRecorder& controller) {
  if (hooks().groupKnobsReset) hooks().groupKnobsReset(controller);
}

void groupKnobsApply(AllAudioRecorder& controller) {
  if (hooks().groupKnobsApply) hooks().groupKnobsApply(controller);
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

void startupReset(qv::Runtime& runtime) {
  if (hooks().startupReset) hooks().startupReset(runtime);
}

void fillerAwake(qv::Object* filler) {
  if (hooks().fillerAwake) hooks().fillerAwake(filler);
}

void captionFollows(qv::Object& label, bool follows) {
  if (hooks().captionFollows) hooks().captionFollows(label, follows);
}

void padStarted(qv::Object& pad, qv::AudioSource& voice) {
  if (hooks().padStarted) hooks().padStarted(pad, voice);
}

void effectsOff(qv::Runtime& runtime, const std::array<qv::Object*, 4>& switches) {
  if (hooks().effectsOff) hooks().effectsOff(runtime, switches);
}

void padCaption(qv::Object& label, const std::string& caption) {
  if (hooks().padCaption) hooks().padCaption(label, caption);
}

void recordingsListRebuild(qv::Object* list) {
  if (hooks().recordingsListRebuild) hooks().recordingsListRebuild(list);
}

void recordingsListClear(qv::Object* list) {
  if (hooks().recordingsListClear) hooks().recordingsListClear(list);
}

// False without a hook, so a missing recorder does not pass for a started one.
bool recorderStart(AllAudioRecorder& controller) {
  return hooks().recorderStart ? hooks().recorderStart(controller) : false;
}

void recorderStop(AllAudioRecorder& controller) {
  if (hooks().recorderStop) hooks().recorderStop(controller);
}

bool recorderRunning(const AllAudioRecorder& controller) {
  return hooks().recorderRunning ? hooks().recorderRunning(controller) : false;
}

// Empty without a hook too, so an empty answer does not prove that a recording was made.
std::string recorderError(const AllAudioRecorder& controller) {
  return hooks().recorderError ? hooks().recorderError(controller) : std::string();
}

// A caller that shows the word has to allow for the empty string.
std::string word(qv::Runtime& runtime, const std::string& key) {
  return hooks().word ? hooks().word(runtime, key) : std::string();
}

}  // namespace qv::app::collab
