/*
 * Holds no on/off state of its own: a press writes the stored setting and each frame reads it
 * back, so a change made elsewhere shows too.
 */
#include "app/loops/KeyHelpScr.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Widget.h"

namespace {

bool helpOn(const qv::Runtime& rt) {
  auto* settings = rt.service<qv::Settings>();
  // Without a settings service, or with a value other than 1, help counts as off.
  return settings && settings->getInt("Help", 0) == 1;
}

}  // namespace

void KeyHelpScr::onStart() {
  if (auto* w = object().getComponent<qv::ui::Widget>()) {
    w->leftAnchor.absolute = 2;
    w->rightAnchor.absolute = 2;
  }
}

void KeyHelpScr::onFrame() {
  if (auto* w = object().getComponent<qv::ui::Widget>()) w->setColor(helpOn(runtime()) ? C_white : C_gray);
}

void KeyHelpScr::onPress(bool pressed) {
  if (!pressed) return;
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("Help", helpOn(runtime()) ? 0 : 1);
}
