#include "app/loops/Player.h"

#include <cassert>
#include <cmath>

#include "app/loops/Collaborators.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Widget.h"

namespace collab = qv::app::collab;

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
    PresetScr::restartMaster(time().frameCount);
    PresetScr::tau = 0;
    PresetScr::pause = false;
  }
  if (!asource || !asource->clip()) return;

  auto* pad = csound ? csound->getComponent<ScrButton>() : nullptr;
  float rate = std::fabs(asource->pitch());
  asource->setPitch(pad && pad->isReversed() ? -rate : rate);
  // The voice plays this pad now, so it takes this pad's knob values, not the last pad's.
  if (csound) collab::padStarted(*csound, *asource);

  if (isImportGroup()) {
    collab::importPlay(object(), asource->clip()->name());
    asource->play();
    if (pad) pad->toOn();
  } else if (PresetScr::masterRestartedIn(time().frameCount)) {
    // The master starts over in this frame from its first frame, unstamped: a loop started
    // the same way lands on that same output frame with its own first frame, whatever the
    // device rendered while this frame ran.
    asource->stop();
    asource->play();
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

void Player::takeClips() {
  if (csound && csound->parent() != &object()) csound = nullptr;
  if (!csound && !G.empty()) csound = G.front();
  auto* pad = csound ? csound->getComponent<ScrButton>() : nullptr;
  if (asource) asource->setClip(pad ? clipAt(pad->number) : nullptr);
  isPlaying = false;
  // A hold pad kept down through the change sounds again, with the new clip, on the next tick.
  sounding_ = nullptr;
  toPressed = false;
}

void Player::PlayAgain() {
  if (!asource) return;
  asource->setTime(0);
  asource->play();
}

void Player::onFixedTick() {
  if (isHoldGroup()) holdTick();
}

void Player::holdPad(qv::Object* pad, bool pressed) {
  assert(pad != nullptr && isHoldGroup());
  std::erase(held_, pad);
  if (pressed) held_.push_back(pad);
  isPressed = !held_.empty();
}

void Player::holdTick() {
  // The row follows the last pad pressed among those still down, so a second finger takes
  // the row over and lifting the first one leaves the second sounding.
  qv::Object* want = held_.empty() ? nullptr : held_.back();
  if (toPressed == isPressed && want == sounding_) {
    // A press and release inside one tick never sounded; keep the display off to match.
    if (!isPressed) clearHoldDisplay();
    return;
  }
  toPressed = isPressed;
  if (want) {
    if (sounding_ && sounding_ != want) clearHoldDisplay();
    csound = sounding_ = want;
    auto* pad = want->getComponent<ScrButton>();
    AudioStarter();
    if (asource) {
      // A new clip is stopped at its first frame, so the hold loop starts from its beginning
      // on the frame the change reaches the device, with its attack.
      asource->setClip(pad ? clipAt(pad->number) : nullptr);
      collab::padStarted(*want, *asource);
      asource->play();
    }
    if (pad) pad->toOn();
  } else {
    sounding_ = nullptr;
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
