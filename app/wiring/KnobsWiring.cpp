#include "app/wiring/KnobsWiring.h"

#include <cmath>
#include <unordered_map>

#include "app/effects/FillAmounter.h"
#include "app/effects/PadGroups.h"
#include "app/effects/PanVolume.h"
#include "app/effects/PanelSwitcher.h"
#include "app/loops/AllAudioRecorder.h"
#include "app/loops/Collaborators.h"
#include "app/loops/Player.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "app/startup/LoadingScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::app::wiring {
namespace {

Player* groupOf(const qv::Object& pad) {
  auto* button = pad.getComponent<ScrButton>();
  if (!button) return nullptr;
  // The pad binds its group when it starts; before that its parent's group is the same one.
  if (button->player) return button->player;
  return pad.parent() ? pad.parent()->getComponent<Player>() : nullptr;
}

bool inGroup(const qv::Object& pad) { return groupOf(pad) != nullptr; }

// Null both for a pad outside any group and for a group without a current pad; inGroup tells the
// two apart.
qv::Object* currentOf(const qv::Object& pad) {
  Player* group = groupOf(pad);
  return group ? group->csound : nullptr;
}

PanVolume* groupLevels(qv::Runtime& runtime) {
  qv::Object* panel = runtime.find("SlidersPanel");
  return panel ? panel->getComponent<PanVolume>() : nullptr;
}

void resetLevels(AllAudioRecorder& controller) {
  if (PanVolume* levels = groupLevels(controller.runtime())) levels->Reset();
}

void applyLevels(AllAudioRecorder& controller) {
  if (PanVolume* levels = groupLevels(controller.runtime())) levels->UpdateVolume();
}

// The knob whose pad is `pad` (pads of the own-sounds row have none). Every pad start asks,
// so the knobs are found once and found again only when an answer no longer holds.
FillAmounter* knobOf(const qv::Object& pad) {
  static std::unordered_map<const qv::Object*, qv::Object*> knobs;  // pad -> its knob's object
  qv::Runtime& rt = pad.runtime();
  auto holds = [&](qv::Object* o) -> FillAmounter* {
    if (!rt.alive(o)) return nullptr;  // by address: the knob may be gone
    auto* knob = o->getComponent<FillAmounter>();
    return knob && knob->loops == &pad ? knob : nullptr;
  };
  if (auto it = knobs.find(&pad); it != knobs.end()) {
    if (FillAmounter* knob = holds(it->second)) return knob;
  }
  knobs.clear();
  for (qv::Object* o : rt.findWithTag("KrutilkaMain")) {
    auto* knob = o->getComponent<FillAmounter>();
    if (knob && knob->loops) knobs[knob->loops] = o;
  }
  auto it = knobs.find(&pad);
  return it != knobs.end() ? holds(it->second) : nullptr;
}

void padStarted(qv::Object& pad, qv::AudioSource& voice) {
  FillAmounter* knob = knobOf(pad);
  if (!knob) return;
  // The master loop runs at the tempo's rate (its sign is its own).
  const float tempo = PresetScr::loop ? std::fabs(PresetScr::loop->pitch()) : 1.0f;
  knob->applyStored(voice, tempo > 0 ? tempo : 1.0f);
}

void setKnobType(qv::Object& knob, int type) {
  if (auto* k = knob.getComponent<FillAmounter>()) k->knobtype = type;
}

}  // namespace

void installKnobsWiring() {
  LoadingScript::setKnobType = setKnobType;
  collab::hooks().padStarted = padStarted;
  PadGroups::currentOf = currentOf;
  PadGroups::inGroup = inGroup;
  collab::hooks().groupKnobsReset = resetLevels;
  collab::hooks().groupKnobsApply = applyLevels;
  collab::hooks().closeToolPanels = PanelSwitcher::closeAll;
}

}  // namespace qv::app::wiring
