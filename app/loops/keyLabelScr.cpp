#include "app/loops/keyLabelScr.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"

void keyLabelScr::onFrame() {
  auto* label = object().getComponent<qv::ui::Label>();
  if (!label) return;
  auto* settings = runtime().service<qv::Settings>();
  // Dozens of key labels ask every frame; the value is read again only after a change.
  if (settings != settings_ || !settings || settings->revision() != seen_) {
    settings_ = settings;
    seen_ = settings ? settings->revision() : 0;
    help_ = settings && settings->getInt("Help", 0) == 1;
  }
  label->setAlpha(help_ ? 1.f : 0.01f);
}
