/*
 * Connects the pad effects and group sliders with the loop engine by storing plain functions in
 * PadGroups and the collab hooks. Each function looks its objects up when called, so no panel or
 * pad pointer is kept between calls, and a missing SlidersPanel turns a reset or re-apply into a
 * no-op.
 */
#include "app/wiring/KnobsWiring.h"

#include "app/effects/PadGroups.h"
#include "app/effects/PanVolume.h"
#include "app/effects/PanelSwitcher.h"
#include "app/loops/AllAudioRecorder.h"
#include "app/loops/Collaborators.h"
#include "app/loops/Player.h"
#include "app/loops/ScrButton.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace wiring {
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

}  // namespace

void installKnobsWiring() {
  PadGroups::currentOf = currentOf;
  PadGroups::inGroup = inGroup;
  collab::hooks().groupKnobsReset = resetLevels;
  collab::hooks().groupKnobsApply = applyLevels;
  collab::hooks().closeToolPanels = PanelSwitcher::closeAll;
}

}  // namespace wiring
