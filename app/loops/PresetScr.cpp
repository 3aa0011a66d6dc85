#include "app/loops/PresetScr.h"

#include "app/loops/AllAudioRecorder.h"
#include "app/loops/Player.h"
#include "app/loops/Preset.h"
#include "app/loops/ScrButton.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

qv::AudioSource* PresetScr::loop = nullptr;
float PresetScr::tau = 0;
bool PresetScr::pause = false;

void PresetScr::onStart() {
  gos = runtime().findWithTag("ABC");
  fxs = runtime().findWithTag("fx");
  loop = object().getComponent<qv::AudioSource>();
  maxPresets = Presets ? static_cast<int>(Presets->childCount()) : 0;
  auto* settings = runtime().service<qv::Settings>();
  nPreset = settings ? settings->getInt("preset", 0) : 0;
  LoadPreset(nPreset);
  pause = false;
}

void PresetScr::onDestroy() {
  if (loop == object().getComponent<qv::AudioSource>()) loop = nullptr;
}

Preset* PresetScr::presetAt(int index) const {
  if (!Presets || index < 0) return nullptr;
  qv::Object* child = Presets->child(static_cast<size_t>(index));
  return child ? child->getComponent<Preset>() : nullptr;
}

void PresetScr::LoadPreset(int pr) {
  if (maxPresets <= 0) {
    qv::log::warning("no presets to load");
    return;
  }
  if (pr < 0 || pr >= maxPresets) {
    // A stored index from a larger sound pack: start from the first preset instead.
    qv::log::warning("preset " + std::to_string(pr) + " does not exist; loading preset 0");
    pr = 0;
  }
  nPreset = pr;
  Preset* next = presetAt(pr);
  if (!next) {
    qv::log::error("preset object " + std::to_string(pr) + " has no Preset component");
    return;
  }

  soundCounter = 0;
  for (qv::Object* o : gos) {
    if (auto* src = o->getComponent<qv::AudioSource>(); src && src->isPlaying()) ++soundCounter;
  }

  Preset* previous = currentPreset;
  next->load();
  currentPreset = next;
  if (presetName) presetName->setText(next->presetName);

  for (int g = 0; g < kGroups; ++g) SetSounds(g, next->clips(g), next->pads(g));

  for (size_t i = 0; i < fxs.size(); ++i) {
    auto* src = fxs[i]->getComponent<qv::AudioSource>();
    if (!src) continue;
    src->setClip(i < next->shots.size() ? next->shots[i] : nullptr);
  }

  qv::ClipPtr first = next->beat.empty() ? nullptr : next->beat.front();
  if (first) T = static_cast<float>(first->length());
  tau = 0;
  if (loop) {
    loop->setClip(first);
    loop->play();
  }

  for (qv::Object* o : gos) {
    if (auto* player = o->getComponent<Player>()) player->AudioStarter();
  }

  if (time().realtimeSinceStartup > 0.3 && soundCounter > 0 && AAR) AAR->AllRandom();

  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("preset", nPreset);
  if (AllAudioRecorder::instance) AllAudioRecorder::instance->UpdateAudio();

  // The clips of the preset that was replaced are no longer needed; voices that still hold
  // one keep it alive until they get another.
  if (previous && previous != next) {
    previous->unload();
    if (auto* engine = runtime().service<qv::AudioEngine>()) engine->releaseUnreferencedAssets();
  }
}

void PresetScr::SetSounds(int index, const std::vector<qv::ClipPtr>& clips,
                          const std::vector<std::string>& names) {
  if (index < 0 || index >= kGroups) return;
  Player* group = Obj_loops[static_cast<size_t>(index)];
  if (!group) {
    qv::log::warning("loop group " + std::to_string(index) + " is not wired to the preset manager");
    return;
  }
  group->ac = clips;
  group->G.assign(names.size(), nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    qv::Object* pad = runtime().find(names[i]);
    if (!pad) {
      qv::log::warning("preset pad " + names[i] + " is not in the scene");
      continue;
    }
    pad->setParent(&group->object());
    group->G[i] = pad;
    if (qv::Object* icon = pad->findChild("icon")) {
      if (auto* sprite = icon->getComponent<qv::ui::Sprite>())
        sprite->setSpriteName(icons[static_cast<size_t>(index)]);
    }
    if (auto* button = pad->getComponent<ScrButton>()) button->Starter(static_cast<int>(i));
  }
}

void PresetScr::Next() {
  if (maxPresets <= 0) return;
  nPreset = (nPreset + 1) % maxPresets;
  LoadPreset(nPreset);
}

void PresetScr::Prev() {
  if (maxPresets <= 0) return;
  nPreset = nPreset - 1 < 0 ? maxPresets - 1 : nPreset - 1;
  LoadPreset(nPreset);
}

void PresetScr::onFixedTick() {
  if (pause || !loop) return;
  tau = tt = static_cast<float>(loop->time());
}

void PresetScr::onQuit() {
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("micro", 0);
}
