/*
 * Turns presses and frames into calls on the pad object's own Microphoner and AudioSource. Whether
 * the source holds a clip decides the meaning of a press: without one it starts or stops a take at
 * once, with one it plays or stops the sample and stamps micTimer. onFrame then turns a long hold
 * into a new take, and recolours the name when the capture really starts or ends. Child 0 of the
 * pad is shown while the sample plays.
 */
#include "app/ownsounds/goMic.h"

#include "app/ownsounds/Microphoner.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"

qv::AudioSource* goMic::source() const { return object().getComponent<qv::AudioSource>(); }
Microphoner* goMic::recorder() const { return object().getComponent<Microphoner>(); }

bool goMic::hasSample() const {
  auto* s = source();
  return s && s->clip();
}

void goMic::onCreate() { micTimer = 0; }

// Red wins over black, and neither means white. The label's present alpha is kept, so a dimmed
// name stays dimmed.
void goMic::nameColour(bool black, bool red) {
  qv::Object* name = object().findChild("name");
  auto* w = name ? name->getComponent<qv::ui::Widget>() : nullptr;
  if (!w) return;
  const float a = w->color().a;
  if (red) {
    w->setColor({1, 0, 0, a});
  } else if (black) {
    w->setColor({0, 0, 0, a});
  } else {
    w->setColor({1, 1, 1, a});
  }
}

void goMic::showPlaying(bool shown) {
  if (qv::Object* indicator = object().child(0)) indicator->setActive(shown);
}

void goMic::onPress(bool pressed) {
  if (hasSample()) {
    if (pressed) {
      Microphoner* mic = recorder();
      if (mic && (mic->recording || mic->pending())) {
        stopMicRec();
      } else {
        OnPressDown();
      }
      micTimer = static_cast<float>(time().time);
    }
    // Set just for a filled pad. An empty pad returns below without setting it, so holding one
    // cannot ask for a second take from onFrame.
    isPressed_mic = pressed;
    return;
  }
  if (!pressed) return;
  Microphoner* mic = recorder();
  // This pad's own take (running, or still in its half second) stops; another pad's take
  // keeps the microphone, and StartRecording refuses.
  if (mic && (mic->recording || mic->pending())) {
    stopMicRec();
  } else {
    goMicRec();
  }
}

void goMic::onFrame() {
  Microphoner* mic = recorder();
  // While another take is running or pending the flag stays set, so a hold that is not released is
  // tested again on the next frame.
  if (isPressed_mic && static_cast<float>(time().time) - micTimer > 1.0f && !Microphoner::isRecing &&
      !(mic && mic->pending()))
    goMicRec();
  // Red from the moment the capture runs, not from the request (which may be refused or
  // cancelled in its half second).
  const bool taking = mic && mic->recording;
  // The colour is written on a change alone; written each frame, it would overwrite the black that
  // playback gives the name.
  if (taking != shownRecording_) {
    shownRecording_ = taking;
    nameColour(false, taking);
  }
}

void goMic::goMicRec() {
  // Cleared before StartRecording can refuse, so one hold makes one request instead of one per
  // frame.
  isPressed_mic = false;
  Microphoner* mic = recorder();
  // A refusal returns here and leaves a playing sample running.
  if (!mic || !mic->StartRecording()) return;
  if (auto* s = source()) s->stop();
  showPlaying(false);
}

void goMic::stopMicRec() {
  if (Microphoner* mic = recorder()) mic->StopRecording();
  nameColour(false);
}

void goMic::OnPressDown() {
  auto* s = source();
  if (!s) return;
  if (s->isPlaying()) {
    s->stop();
    showPlaying(false);
    nameColour(false);
  } else {
    s->play();
    // The fill is the played share of the clip: 1 s into a 4 s clip gives 0.25. The length test
    // prevents a division by zero.
    if (qv::Object* indicator = object().child(0))
      if (auto* sprite = indicator->getComponent<qv::ui::Sprite>(); sprite && s->clip() && s->clip()->length() > 0)
        sprite->setFillAmount(static_cast<float>(s->time() / s->clip()->length()));
    showPlaying(true);
    nameColour(true);
  }
}

void goMic::toPause(bool yes) {
  auto* s = source();
  if (!s) return;
  if (yes) {
    s->pause();
    showPlaying(false);
    nameColour(false);
  } else {
    s->unPause();
    showPlaying(true);
    nameColour(true);
  }
}

void goMic::SetOffPrefs() {
  if (auto* s = source()) s->stop();
  showPlaying(false);
  nameColour(false);
}

void goMic::inittexture() {
  auto* texture = object().getComponent<qv::ui::Texture>();
  if (!texture) return;
  auto* settings = runtime().service<qv::Settings>();
  const int state = settings ? settings->getInt(object().name(), 0) : 0;
  // Only a stored 1 gives full alpha; another value, a missing key or no Settings service gives
  // half.
  texture->setAlpha(state == 1 ? 1.0f : 0.5f);
}
