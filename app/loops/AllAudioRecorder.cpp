#include "app/loops/AllAudioRecorder.h"

#include "app/loops/Collaborators.h"
#include "app/loops/Player.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/Widget.h"

AllAudioRecorder* AllAudioRecorder::instance = nullptr;

namespace {

qv::AudioSource* sourceOf(qv::Object* o) { return o ? o->getComponent<qv::AudioSource>() : nullptr; }

}  // namespace

void AllAudioRecorder::onCreate() {
  if (!instance) instance = this;
  if (infoButton) infoButton->setActive(true);
  gos = runtime().findWithTag("ABC");
  fxs = runtime().findWithTag("fx");
  lps = runtime().findWithTag("LoopBtns");
  if (gos.size() > static_cast<size_t>(kMaxGroups)) {
    qv::log::warning("the scene has " + std::to_string(gos.size()) +
                     " objects tagged ABC; the transport keeps " + std::to_string(kMaxGroups));
    gos.resize(kMaxGroups);
  }
  if (auto* settings = runtime().service<qv::Settings>()) {
    settings->setInt("playlist", 0);
    settings->setInt("RecMaxTime", maxMinutes);
  }
  if (SpisokBG && TopPanel) {
    if (auto* slide = SpisokBG->object().getComponent<qv::ui::TweenPosition>()) {
      // Integer division, truncated toward zero, as the list's slide is measured in whole pixels.
      slide->to = {static_cast<float>((SpisokBG->width() - TopPanel->width()) / 2), 0, 0};
    }
  }
}

void AllAudioRecorder::onDestroy() {
  if (instance == this) instance = nullptr;
}

void AllAudioRecorder::AllStop() {
  PresetScr::pause = true;
  if (PresetScr::loop) PresetScr::loop->pause();
  if (RecPanel) RecPanel->setAlpha(1);
  collab::recordingsListRebuild(Obj_spisok);
  for (size_t i = 0; i < gos.size(); ++i) {
    qv::AudioSource* src = sourceOf(gos[i]);
    isMute[i] = src && src->isPlaying();
    if (auto* player = gos[i]->getComponent<Player>()) {
      player->stopp();
    } else {
      collab::micPause(*gos[i], true);
    }
  }
  for (qv::Object* o : fxs) {
    if (qv::AudioSource* src = sourceOf(o)) src->pause();
  }
}

void AllAudioRecorder::AllGo() {
  PresetScr::pause = false;
  qv::AudioSource* master = PresetScr::loop;
  if (master) {
    master->unPause();
    // Written so the resumed groups and the master share the frame's audio clock (see toPlay).
    master->setTime(master->time());
  }
  for (size_t i = 0; i < gos.size(); ++i) {
    qv::Object* o = gos[i];
    auto* player = o->getComponent<Player>();
    if (!player) {
      collab::micPause(*o, !isMute[i]);
      continue;
    }
    if (!isMute[i]) continue;
    qv::AudioSource* src = sourceOf(o);
    if (src) {
      src->unPause();
      if (o->name() != "I" && o->name() != "E" && master) src->setTime(master->time());
    }
    if (player->csound) {
      if (auto* pad = player->csound->getComponent<ScrButton>()) pad->toOn();
    }
  }
}

void AllAudioRecorder::JustReset(bool clear) {
  if (PresetScr::loop) PresetScr::loop->stop();
  for (qv::Object* o : gos) {
    if (auto* player = o->getComponent<Player>()) {
      player->stopp();
      if (player->csound) {
        if (auto* pad = player->csound->getComponent<ScrButton>()) pad->fi = 0;
      }
    }
    if (clear) {
      if (qv::AudioSource* src = sourceOf(o)) src->stop();
    }
  }
  for (qv::Object* o : fxs) {
    if (qv::AudioSource* src = sourceOf(o)) src->stop();
  }
}

qv::RandomSource& AllAudioRecorder::randomSource() {
  if (auto* shared = runtime().services().get<qv::RandomSource>()) return *shared;
  return random;
}

void AllAudioRecorder::AllRandom() {
  qv::RandomSource& dice = randomSource();
  if (PresetScr::loop) PresetScr::loop->stop();
  PresetScr::pause = false;
  JustReset(false);
  for (qv::Object* o : gos) {
    if (o->childCount() == 0) continue;
    auto* player = o->getComponent<Player>();
    if (!player) continue;
    if (dice.below(3) == 0) continue;
    if (o->name() == "E") continue;
    int index = dice.below(static_cast<int>(o->childCount()));
    if (!player->clipAt(index)) continue;
    qv::Object* child = o->child(static_cast<size_t>(index));
    auto* pad = child->getComponent<ScrButton>();
    if (!pad) continue;
    pad->fi = 1;
    player->change(child->name());
  }
  if (PresetScr::loop) PresetScr::loop->play();
}

void AllAudioRecorder::AllReset() {
  PresetScr::pause = true;
  JustReset(true);
  collab::groupKnobsReset(*this);
  for (qv::Object* o : lps) {
    if (auto* pad = o->getComponent<ScrButton>()) pad->Reset();
  }
  if (PresetScr::loop) {
    PresetScr::loop->stop();
    PresetScr::loop->play();
  }
}

void AllAudioRecorder::UpdateAudio() { collab::groupKnobsApply(*this); }
