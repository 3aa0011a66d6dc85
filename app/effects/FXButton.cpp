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
  // Closed already: the pads' panel stays as it is (another view may be over the pads), and the
  // indicators already say so.
  if (!open && !stateFX && FXMaster::alphaOf(fxall) < 0.5f) return;
  // The view takes the pad area: the tab views that share it close.
  if (open) FXMaster::hideViews(runtime(), fxall);
  FXMaster::setAlpha(mainall, open ? 0 : 1);
  FXMaster::setAlpha(fxbg, open ? 1 : 0);
  FXMaster::setAlpha(fxall, open ? 1 : 0);
  if (trigger) trigger->setActive(open);
  stateFX = open;
  FXMaster::syncIndicators(runtime());
}

void FXButton::sync() {
  const bool open = fxall ? FXMaster::alphaOf(fxall) >= 0.5f : stateFX;
  if (!open && trigger) trigger->setActive(false);
  if (auto* image = object().getComponent<Texturer>()) open ? image->On() : image->Off();
  FXMaster::setAlpha(lookup_.find(runtime(), "ButtonsAnchorFX"), open ? 1 : 0);
  stateFX = open;
}

void FXButton::onPress(bool pressed) {
  if (!pressed) return;
  closeToolPanels();
  show(!stateFX);
}

void FXButton::showDrag() {
  if (trigger) trigger->setActive(true);
}

void FXButton::ChangeStateToFalse() { show(false); }
