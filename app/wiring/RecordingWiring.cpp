/*
 * Connects the loop engine's controller to the mix recorder, the recordings list and the localized
 * words. The recorder calls all go through recorderOf, which keeps the pointer it finds in the
 * controller's ALR field. When a component or the localizator is absent, calls that return
 * something give false or an empty string and the others do nothing.
 */
#include "app/wiring/RecordingWiring.h"

#include <string>

#include "app/localization/Localizator.h"
#include "app/localization/TextCase.h"
#include "app/localization/UILocalize.h"
#include "app/loops/AllAudioRecorder.h"
#include "app/loops/Collaborators.h"
#include "app/recording/AudioListenerRecorder.h"
#include "app/recording/RecPanel_Scr.h"
#include "platform/engine/Object.h"

namespace qv::app::wiring {
namespace {

// The controller finds the recorder on its own object the first time it needs it (the two
// are created together; the loop engine cannot name the recorder's type).
AudioListenerRecorder* recorderOf(const AllAudioRecorder& controller) {
  // The const hooks come through here as well, so constness is cast away to store the found
  // pointer. A failed lookup leaves ALR null and is tried again on the next call.
  auto& c = const_cast<AllAudioRecorder&>(controller);
  if (!c.ALR) c.ALR = c.object().getComponent<AudioListenerRecorder>();
  return c.ALR;
}

bool recorderStart(AllAudioRecorder& controller) {
  AudioListenerRecorder* r = recorderOf(controller);
  // False means either that there is no recorder or that it did not start; recorderError gives an
  // empty string in the first case.
  return r && r->StartRecording();
}

void recorderStop(AllAudioRecorder& controller) {
  if (AudioListenerRecorder* r = recorderOf(controller)) r->StopRecording();
}

bool recorderRunning(const AllAudioRecorder& controller) {
  AudioListenerRecorder* r = recorderOf(controller);
  return r && r->recOutput.load();
}

std::string recorderError(const AllAudioRecorder& controller) {
  AudioListenerRecorder* r = recorderOf(controller);
  return r ? r->lastError() : std::string();
}

void listRebuild(qv::Object* list) {
  if (auto* panel = list ? list->getComponent<RecPanel_Scr>() : nullptr) panel->InitSpisok(0, 0);
}

void listClear(qv::Object* list) {
  if (auto* panel = list ? list->getComponent<RecPanel_Scr>() : nullptr) panel->ClearSpisok();
}

std::string word(qv::Runtime&, const std::string& key) {
  LocalizeSpace::ILocalizator* service = LocalizeSpace::Localizator::Instance();
  // In capitals, as every caption of the main screen shows its word.
  return service ? LocalizeSpace::TextCase::Upper(service->GetWord(key)) : std::string();
}

void captionFollows(qv::Object& label, bool follows) {
  // Switches the component off rather than removing it, so the label can follow its word again
  // later.
  if (auto* l10n = label.getComponent<LocalizeSpace::UILocalize>()) l10n->setEnabled(follows);
}

}  // namespace

void installRecordingWiring() {
  collab::Hooks& h = collab::hooks();
  h.recorderStart = recorderStart;
  h.recorderStop = recorderStop;
  h.recorderRunning = recorderRunning;
  h.recorderError = recorderError;
  h.recordingsListRebuild = listRebuild;
  h.recordingsListClear = listClear;
  h.word = word;
  h.captionFollows = captionFollows;
}

}  // namespace qv::app::wiring
