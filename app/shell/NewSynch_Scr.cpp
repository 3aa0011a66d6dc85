/*
 * Each click finds the sub-panel afresh, then switches it and the button's Texturer together.
 * `isOn`, not the sub-panel's real state, decides the direction, so its starting value has to
 * match the scene or the first click changes nothing visible.
 */
#include "app/shell/NewSynch_Scr.h"

#include "app/common/Texturer.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"

void NewSynch_Scr::onClick() {
  qv::Object* first = GyroPanel ? GyroPanel->child(0) : nullptr;
  qv::Object* sub = first ? first->child(3) : nullptr;
  // `isOn` stays as it was on this path, so a failed click does not count as a toggle.
  if (!sub) {
    if (!warned_) qv::log::warning("NewSynch_Scr: GyroPanel has no sub-panel at child 3 of its first child");
    warned_ = true;
    return;
  }
  auto* texturer = object().getComponent<Texturer>();
  if (isOn) {
    sub->setActive(false);
    if (texturer) texturer->Off();
  } else {
    qv::Object* subFirst = sub->child(0);
    if (subFirst && subFirst->activeSelf()) {
      if (auto* panel = GyroPanel->getComponent<qv::ui::Panel>()) {
        panel->setAlpha(1);
      } else if (auto* widget = GyroPanel->getComponent<qv::ui::Widget>()) {
        widget->setAlpha(1);
      }
    }
    sub->setActive(true);
    if (texturer) texturer->On();
  }
  isOn = !isOn;
}
