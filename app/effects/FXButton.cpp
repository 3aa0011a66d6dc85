#include "app/effects/FXButton.h"

#include "app/effects/FXMaster.h"
#include "app/effects/PanelSwitcher.h"
#include "app/common/Texturer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

bool FXButton::stateFX = false;

void FXButton::onCreate() {
  // The button is built unlit, so the view it reports is the closed one.
  stateFX = false;
}

void FXButton::closeToolPanels() { PanelSwitcher::closeAll(runtime()); }

void FXButton::show(bool open) {
  FXMaster::setAlpha(mainall, open ? 0 : 1);
  FXMaster::setAlpha(fxbg, open ? 1 : 0);
  FXMaster::setAlpha(fxall, open ? 1 : 0);
  if (trigger) trigger->setActive(open);
  if (auto* image = object().getComponent<Texturer>()) open ? image->On() : image->Off();
  stateFX = open;
}

void FXButton::onPress(bool pressed) {
  if (!pressed) return;
  closeToolPanels();
  const bool open = !stateFX;
  FXMaster::setAlpha(lookup_.find(runtime(), "ButtonsAnchorFX"), open ? 1 : 0);
  show(open);
}

void FXButton::showDrag() {
  if (trigger) trigger->setActive(true);
}

void FXButton::ChangeStateToFalse() { show(false); }
