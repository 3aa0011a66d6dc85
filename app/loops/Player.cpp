#include "app/loops/Player.h"

#include <cmath>

#include "app/loops/Collaborators.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Widget.h"

namespace {

bool startsWith(const std::string& s, char c) { return !s.empty() && s[0] == c; }

// Groups that keep the master loop from restarting: every playing group except the hold
// group, the import group and the microphone pads, whose loops are not tied to the master.
bool countsForMaster(const qv::Object& o) {
  const std::string& n = o.name();
  return !startsWith(n, 'M') && n != "E" && n != "I";
}

void setWhite(qv::Object* o) {
  if (!o) return;
  if (auto* w = o->getComponent<qv::ui::Widget>()) w->setColor(qv::Color::white());
}

}  // namespace

void Player::onCreate() {
  asource = object().getComponent<qv::AudioSource>();
  gos = runtime().findWithTag("ABC");
}

bool Player::isHoldGroup() const { return object().name() == "E"; }
bool Player::isImportGroup() const { return object().name() == "I"; }

qv::ClipPtr Player::clipAt(int number) const {
  if (number < 0 || static_cast<size_t>(number) >= ac.size()) return nullptr;
  return ac[static_cast<size_t>(number)];
}

void Player::AudioStarter() {
  if (!csound && !G.empty()) csound = G.front();
  if (!isHoldGroup()) toPlay();
}

void Player::toPlay() {
  int playing = 0;
  for (qv::Object* o : gos) {
    if (!countsForMaster(*o)) continue;
    if (auto* src = o->getComponent<qv::AudioSource>(); src && src->isPlaying()) ++playing;
  }
  qv::AudioSource* master = PresetScr::loop;
  if (playing == 0) {
    // Nothing in time is playing, so the mix starts over: the master loop goes back to its
    // beginning and the new loop starts from its own beginning with it.
    if (master) {
      master->stop();
      master->play();
      // Written, not only restarted: a written position carries the frame's audio clock, so
      // the master and every loop copied from it land on the same output frame however much
      // audio the device renders before this frame's changes reach it.
      master->setTime(0);
    }
    PresetScr::tau = 0;
    PresetScr::pause = false;
  }
  if (!asource || !asource->clip()) return;

  auto* pad = csound ? csound->getComponent<ScrButton>() : nullptr;
  float rate = std::fabs(asource->pitch());
  asource->setPitch(pad && pad->isReversed() ? -rate : rate);

  if (isImportGroup()) {
    collab::importPlay(object(), asource->clip()->name());
    asource->play();
    if (pad) pad->toOn();
  } else {
    asource->play();
    // In seconds: a clip of a sound pack may have another sample rate than the master's.
    if (master) asource->setTime(master->time());
  }

  if (pad) {
    double length = asource->clip()->length();
    pad->setIndicatorFill(length > 0 ? static_cast<float>(asource->time() / length) : 0.f);
    if (qv::Object* ind = pad->indicator()) ind->setActive(true);
  }
  isPlaying = true;
}

void Player::change(const std::string& c) {
  for (qv::Object* child : object().children()) {
    auto* pad = child->getComponent<ScrButton>();
    if (!pad) continue;
    setWhite(pad->stateWidget());
    if (child->name() != c) {
      if (qv::Object* ind = pad->indicator()) ind->setActive(false);
      pad->fi = 0;
      continue;
    }
    csound = child;
    if (pad->fi == 1) {
      if (asource) asource->setClip(clipAt(pad->number));
      pad->toOn();
      AudioStarter();
    } else {
      if (asource) asource->pause();
      isPlaying = false;
      if (!isHoldGroup()) {
        if (qv::Object* ind = pad->indicator()) ind->setActive(false);
      }
    }
  }
}

void Player::stopp() {
  if (asource) asource->pause();
  isPlaying = false;
  for (qv::Object* child : object().children()) {
    auto* pad = child->getComponent<ScrButton>();
    if (!pad) continue;
    setWhite(pad->stateWidget());
    if (qv::Object* ind = pad->indicator()) ind->setActive(false);
  }
}

void Player::PlayAgain() {
  if (!asource) return;
  asource->setTime(0);
  asource->play();
}

void Player::onFixedTick() {
  if (isHoldGroup()) holdTick();
}

void Player::holdTick() {
  if (toPressed == isPressed) {
    // A press and release inside one tick never sounded, but the release lit the pad; show
    // it off again so the display matches the silence.
    if (!isPressed) clearHoldDisplay();
    return;
  }
  toPressed = isPressed;
  for (qv::Object* o : G) {
    auto* pad = o ? o->getComponent<ScrButton>() : nullptr;
    if (!pad || pad->fi != 1) continue;
    csound = o;
    if (asource) asource->setClip(clipAt(pad->number));
  }
  if (isPressed) {
    AudioStarter();
    if (asource) {
      asource->play();
      asource->setTime(0);
    }
    if (auto* pad = csound ? csound->getComponent<ScrButton>() : nullptr) pad->toOn();
  } else {
    if (asource) {
      asource->pause();
      asource->setTime(0);
    }
    clearHoldDisplay();
  }
}

void Player::clearHoldDisplay() {
  auto* pad = csound ? csound->getComponent<ScrButton>() : nullptr;
  if (!pad) return;
  qv::Object* ind = pad->indicator();
  if (ind && !ind->activeSelf()) return;
  pad->setIndicatorFill(0);
  setWhite(pad->stateWidget());
  if (ind) ind->setActive(false);
}
