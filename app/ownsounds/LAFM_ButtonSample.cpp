/*
 * Turns presses on a pad into calls on the shared recorder and on the pad's own audio source. A
 * press either ends a running take or arms isPressed and V_Timer; the release then toggles
 * playback or, on an empty pad, starts a take, while onFrame watches for a hold longer than
 * V_timer_reload. The recorder's isRecording_sv is read afresh on each event, so pads agree on
 * whether a take runs.
 */
#include "app/ownsounds/LAFM_ButtonSample.h"

#include "app/ownsounds/LAFM_MainScr.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Sprite.h"

LAFM_MainScr* LAFM_ButtonSample::recorder() const {
  return Obj_LAFM ? Obj_LAFM->getComponent<LAFM_MainScr>() : nullptr;
}
qv::AudioSource* LAFM_ButtonSample::source() const { return object().getComponent<qv::AudioSource>(); }
bool LAFM_ButtonSample::hasSample() const {
  auto* s = source();
  return s && s->clip();
}

void LAFM_ButtonSample::onCreate() {
  if (qv::Object* bar = object().findChild("LAFM_progress_bar"))
    if (auto* sprite = bar->getComponent<qv::ui::Sprite>()) sprite->setAlpha(0);
}

void LAFM_ButtonSample::StartInit() {
  if (LAFM_MainScr* scr = recorder()) scr->Init(&object());
}

void LAFM_ButtonSample::onPress(bool pressed) {
  LAFM_MainScr* scr = recorder();
  const bool taking = scr && scr->isRecording_sv;
  if (pressed) {
    // Any sample pad's press finishes the take in progress, whichever pad it goes to.
    if (taking) {
      scr->FinishRec();
      return;
    }
    if (hasSample()) {
      isPressed = true;
      V_Timer = static_cast<float>(time().time);
    }
    return;
  }
  if (!taking && !hasSample()) {
    StartInit();
    return;
  }
  // A press that ended a take does not set isPressed, and a hold or a drag clears it, so the
  // release after one of those leaves playback alone.
  if (isPressed && hasSample()) {
    auto* s = source();
    if (s->isPlaying()) {
      s->stop();
    } else {
      s->play();
    }
  }
  isPressed = false;
}

void LAFM_ButtonSample::onDragOut() { isPressed = false; }

void LAFM_ButtonSample::onFrame() {
  LAFM_MainScr* scr = recorder();
  if (isPressed && static_cast<float>(time().time) - V_Timer > V_timer_reload && !(scr && scr->isRecording_sv)) {
    if (auto* s = source()) s->stop();
    // Cleared so that one hold fires once and its release does not toggle playback.
    isPressed = false;
    StartInit();
  }
  auto* s = source();
  if (s && s->isPlaying() && s->clip() && s->time() >= s->clip()->length()) s->stop();
}
