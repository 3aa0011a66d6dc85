#include "app/effects/PanelSwitcher.h"

#include <unordered_set>

#include "app/effects/FXButton.h"
#include "app/effects/FXMaster.h"
#include "app/effects/FillAmounter.h"
#include "app/common/Texturer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/UiRoot.h"

namespace {

void light(qv::Object& button, bool on) {
  if (auto* image = button.getComponent<Texturer>()) on ? image->On() : image->Off();
}

}  // namespace

void PanelSwitcher::onStart() {
  if (auto* root = qv::ui::UiRoot::find(runtime())) root->events().setMultiTouch(true);
}

void PanelSwitcher::onPress(bool pressed) {
  if (pressed) clicked();
}

void PanelSwitcher::showPads(bool pads) {
  for (qv::Object* rows : runtime().findWithTag("Volumes")) FXMaster::setAlpha(rows, pads ? 0 : 1);
  showGroups(pads);
}

void PanelSwitcher::showGroups(bool shown) {
  // The knob rows stand in for the pads that have knobs; a group none of whose pads has one
  // (the microphone pads, the import row) has nothing standing in for it and stays.
  std::unordered_set<const qv::Object*> withKnobs;
  for (qv::Object* o : runtime().findWithTag("KrutilkaMain")) {
    auto* knob = o->getComponent<FillAmounter>();
    if (knob && knob->loops && knob->loops->parent()) withKnobs.insert(knob->loops->parent());
  }
  for (qv::Object* group : runtime().findWithTag("ABC")) {
    if (withKnobs.count(group)) FXMaster::setAlpha(group, shown ? 1 : 0);
  }
}

void PanelSwitcher::setKnobMode() {
  // Every knob first takes the new mode, then reloads: a knob reloading in the old mode would
  // write that mode's value back.
  const auto knobs = runtime().findWithTag("KrutilkaMain");
  for (qv::Object* o : knobs) {
    if (auto* knob = o->getComponent<FillAmounter>()) knob->knobtype = Control_type;
  }
  for (qv::Object* o : knobs) {
    if (auto* knob = o->getComponent<FillAmounter>()) knob->changeKnob();
  }
}

void PanelSwitcher::clicked() {
  qv::Object* fxView = lookup_.find(runtime(), "FXbtnsprt");
  if (auto* view = fxView ? fxView->getComponent<FXButton>() : nullptr) view->ChangeStateToFalse();
  FXMaster::setAlpha(ppDown, 0);
  isActive = !isActive;
  if (!isActive) {
    FXMaster::setAlpha(mpUP, 1);
    light(object(), false);
    showPads(true);
    return;
  }
  // A tools view takes the pad area: the tab views that share it close, and their tabs go out.
  FXMaster::closeViews(runtime());
  const std::string& name = object().name();
  if (name == "PianoButton") {
    FXMaster::setAlpha(ppDown, 1);
    showPads(true);
  } else if (name == "VolumeButton" || name == "PanButton" || name == "PitchButton") {
    for (qv::Object* rows : runtime().findWithTag("Volumes")) FXMaster::setAlpha(rows, 1);
    setKnobMode();
    showGroups(false);
  } else if (name == "FXButton") {
    showPads(true);
  }
  for (qv::Object* o : runtime().findWithTag("ToolsBtns")) {
    if (o == &object()) {
      light(*o, true);
      continue;
    }
    if (auto* other = o->getComponent<PanelSwitcher>()) other->isActive = false;
    // The effects button keeps its own light, and ChangeStateToFalse above put it out.
    if (!o->getComponent<FXButton>()) light(*o, false);
  }
}

void PanelSwitcher::closeAll(qv::Runtime& runtime) {
  for (qv::Object* o : runtime.findWithTag("ToolsBtns")) {
    auto* tool = o->getComponent<PanelSwitcher>();
    // clicked() is a toggle, so calling it on a button that is not active would open its view
    // instead of closing it.
    if (tool && tool->isActive) tool->clicked();
  }
}
