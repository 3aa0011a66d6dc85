#include "app/loops/PresetScr.h"

#include <cassert>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/loops/AllAudioRecorder.h"
#include "app/loops/LaunchQuantize.h"
#include "app/loops/Player.h"
#include "app/loops/Preset.h"
#include "app/loops/PresetDecoder.h"
#include "app/loops/ScrButton.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

using qv::app::LaunchQuantize;
using qv::app::PresetDecoder;

qv::AudioSource* PresetScr::loop = nullptr;
float PresetScr::tau = 0;
bool PresetScr::pause = false;
bool PresetScr::decodeOnlyWhatPlays = false;
int64_t PresetScr::restartFrame_ = -1;

namespace {

int offlineWorkers() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 12);
}

}  // namespace

PresetScr::PresetScr()
    : decoder_(std::make_unique<PresetDecoder>(&Preset::decodeFile)) {}

PresetScr::~PresetScr() = default;

void PresetScr::restartMaster(int64_t frame) {
  restartFrame_ = frame;
  if (!loop) return;
  // Stopped, then played: the voice starts at its first frame when the change reaches the
  // device. A written position would instead be advanced by what the device rendered since
  // the frame began, and the mix would start that far into its loops.
  loop->stop();
  loop->play();
}

bool PresetScr::masterRestartedIn(int64_t frame) { return restartFrame_ == frame; }

void PresetScr::onStart() {
  gos = runtime().findWithTag("ABC");
  fxs = runtime().findWithTag("fx");
  loop = object().getComponent<qv::AudioSource>();
  if (!object().getComponent<LaunchQuantize>()) object().addComponent<LaunchQuantize>();
  if (auto* engine = runtime().service<qv::AudioEngine>()) waitForDecodes = engine->offline() != nullptr;
  // An offline render waits for every preset it changes to, so its decodes take all cores
  // but the main thread's, at the normal priority (no device thread plays beside it).
  if (waitForDecodes && !decoderGiven_)
    decoder_ = std::make_unique<PresetDecoder>(&Preset::decodeFile, offlineWorkers(), false);
  if (decodeOnlyWhatPlays) aheadBudgetBytes = 0;
  maxPresets = Presets ? static_cast<int>(Presets->childCount()) : 0;
  auto* settings = runtime().service<qv::Settings>();
  nPreset = settings ? settings->getInt("preset", 0) : 0;
  LoadPreset(nPreset);
  pause = false;
}

void PresetScr::onDestroy() {
  if (loop == object().getComponent<qv::AudioSource>()) loop = nullptr;
  // Jobs still in flight finish on the workers and are dropped with the decoder; the presets
  // go with the scene.
  tickets_.clear();
  pendingPreset_ = -1;
}

void PresetScr::forgetJobs() {
  for (const auto& [ticket, index] : tickets_) {
    if (Preset* p = presetAt(index)) p->forgetRequest();
  }
  tickets_.clear();
}

void PresetScr::setDecoder(std::unique_ptr<PresetDecoder> decoder) {
  forgetJobs();
  decoder_ = std::move(decoder);
  decoderGiven_ = true;
  if (pendingPreset_ >= 0) {
    if (Preset* p = presetAt(pendingPreset_)) {
      if (uint64_t ticket = p->requestLoad(*decoder_)) tickets_[ticket] = pendingPreset_;
    }
  }
  decodeAhead();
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
  if (!currentPreset) {
    // The run's first preset: nothing plays yet, so the start waits for it.
    next->load();
    pendingPreset_ = -1;
    switchTo(next);
    return;
  }
  // The current mix plays on until the new preset is decoded; a later arrow press replaces
  // the target, and what was decoded for the earlier one stays while it is a neighbour.
  pendingPreset_ = pr;
  const uint64_t ticket = next->requestLoad(*decoder_);
  if (ticket) tickets_[ticket] = pr;
  // Only the asked-for preset decides what plays next: the other neighbour decodes on while
  // the render goes on.
  if (waitForDecodes && ticket) decoder_->waitFor(ticket);
  collectDecodes();
}

void PresetScr::onFrame() {
  // The first frame with a preset in place: the main screen plays. How long that took from
  // launch (the runtime's clock starts with the app) is worth a line, once a run.
  static const qv::Runtime* logged = nullptr;
  if (currentPreset && logged != &runtime()) {
    logged = &runtime();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", time().realtimeSinceStartup);
    qv::log::info(std::string("first preset ready ") + seconds + " s after launch: " + currentPreset->presetName);
  }
  collectDecodes();
  if (returnFreedAt_ >= 0 && time().realtimeSinceStartup >= returnFreedAt_) {
    returnFreedAt_ = -1;
    decoder_->returnFreedMemory();
  }
}

void PresetScr::collectDecodes() {
  // Polled every frame: it also passes on what waited for the workers' lock.
  std::vector<PresetDecoder::Job> finished = decoder_->poll();
  if (!finished.empty()) {
    for (PresetDecoder::Job& job : finished) {
      auto it = tickets_.find(job.ticket);
      if (it == tickets_.end()) continue;
      const int index = it->second;
      tickets_.erase(it);
      Preset* p = presetAt(index);
      if (p) p->takeLoad(job);
    }
    dropUnneeded();
  }
  if (pendingPreset_ < 0) return;
  Preset* next = presetAt(pendingPreset_);
  if (!next) {
    pendingPreset_ = -1;
    return;
  }
  if (!next->ready()) {
    // Nothing in flight for it (its job was dropped with an earlier scene): ask again.
    if (next->pendingTicket() == 0) {
      if (uint64_t ticket = next->requestLoad(*decoder_)) tickets_[ticket] = pendingPreset_;
    }
    return;
  }
  pendingPreset_ = -1;
  // With launch quantize on, the decoded preset takes over on the master's next bar line.
  const int index = presetIndexOf(next);
  auto later = [this, index] {
    Preset* p = presetAt(index);
    if (!p || index != nPreset) return;  // another preset was asked for meanwhile
    if (!p->ready()) {
      pendingPreset_ = index;
      return;
    }
    switchTo(p);
  };
  if (LaunchQuantize::instance && index >= 0 && LaunchQuantize::instance->defer(this, true, later)) return;
  switchTo(next);
}

int PresetScr::presetIndexOf(const Preset* p) const {
  for (int i = 0; i < maxPresets; ++i)
    if (presetAt(i) == p) return i;
  return -1;
}

int PresetScr::neighbour(int step) const { return ((nPreset + step) % maxPresets + maxPresets) % maxPresets; }

bool PresetScr::wanted(int index) const {
  return index == nPreset || index == pendingPreset_ || index == neighbour(1) || index == neighbour(-1);
}

void PresetScr::dropUnneeded() {
  // Presets that are neither playing, asked for, nor next to the current one give their
  // audio back; so does a neighbour that does not fit the budget beside the others.
  size_t ahead = 0;
  std::vector<qv::ClipPtr> letGo;
  for (int k = 0; k < maxPresets; ++k) {
    Preset* p = presetAt(k);
    if (!p || p == currentPreset || !p->fileBacked() || p->pendingTicket() != 0) continue;
    size_t bytes = p->decodedBytes();
    if (bytes == 0) continue;
    if (wanted(k) && (k == pendingPreset_ || ahead + bytes <= aheadBudgetBytes)) {
      ahead += bytes;
      continue;
    }
    if (wanted(k))
      qv::log::debug("preset " + std::to_string(k) + " is not kept ready: over the memory budget");
    p->unload(&letGo);
  }
  // Freeing a preset's samples takes milliseconds: a worker does it.
  decoder_->discard(std::move(letGo));
}

void PresetScr::decodeAhead() {
  if (maxPresets < 2 || !currentPreset) return;
  // The neighbours are about the size of the current preset; ask only for what would fit.
  const size_t estimate = currentPreset->decodedBytes();
  size_t ahead = 0;
  for (int k = 0; k < maxPresets; ++k) {
    Preset* p = presetAt(k);
    if (p && p != currentPreset && p->fileBacked()) ahead += p->decodedBytes();
  }
  std::vector<std::string> toRead;
  for (int step : {1, -1}) {
    const int k = neighbour(step);
    Preset* p = presetAt(k);
    if (!p || p == currentPreset || p->pendingTicket() != 0) continue;
    if (ahead + estimate <= aheadBudgetBytes) {
      if (p->ready()) continue;
      if (uint64_t ticket = p->requestLoad(*decoder_)) {
        tickets_[ticket] = k;
        ahead += estimate;
      }
      continue;
    }
    // Not held decoded: its files are read into the system's cache instead, so the decode
    // an arrow press starts reads memory, not the disk. (Asking ready() here would take the
    // clips of its last visit back from the shared cache and keep them alive.) A render
    // decodes only what it plays.
    if (!decodeOnlyWhatPlays && p->decodedBytes() == 0) {
      for (std::string& f : p->filesToDecode()) toRead.push_back(std::move(f));
    }
  }
  if (!toRead.empty()) decoder_->readAhead(std::move(toRead));
}

void PresetScr::switchTo(Preset* next) {
  // Counted now, not when the change was asked for: a mix stopped while the preset decoded
  // gets no random start.
  soundCounter = 0;
  for (qv::Object* o : gos) {
    if (auto* src = o->getComponent<qv::AudioSource>(); src && src->isPlaying()) ++soundCounter;
  }

  const bool firstOfRun = currentPreset == nullptr;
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
    restartMaster(time().frameCount);
  }

  // The groups take the new preset's clips and stay silent: a change while nothing plays
  // starts nothing, and the random start below starts the new loops when something played.
  for (Player* group : Obj_loops) {
    if (group) group->takeClips();
  }

  if (time().realtimeSinceStartup > 0.3 && soundCounter > 0 && AAR) AAR->AllRandom();

  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("preset", nPreset);
  if (AllAudioRecorder::instance) AllAudioRecorder::instance->UpdateAudio();

  // The clips of presets no longer needed go (voices that still hold one keep it alive until
  // they get another); the neighbours of the new preset are decoded ahead.
  dropUnneeded();
  if (auto* engine = runtime().service<qv::AudioEngine>()) engine->releaseUnreferencedAssets();
  decodeAhead();
  // The run's first preset frees nothing of a preset, only what the start left: sooner.
  returnFreedAt_ = time().realtimeSinceStartup + (firstOfRun ? kReturnFreedAfterStart : kReturnFreedAfter);
}

void PresetScr::SetSounds(int index, const std::vector<qv::ClipPtr>& clips,
                          const std::vector<std::string>& names) {
  assert(index >= 0 && index < kGroups);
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
