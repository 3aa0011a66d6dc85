#include "app/loops/keyLabelScr.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"

void keyLabelScr::onFrame() {
  auto* label = object().getComponent<qv::ui::Label>();
  if (!label) return;
  auto* settings = runtime().service<qv::Settings>();
  label->setAlpha(settings && settings->getInt("Help", 0) == 1 ? 1.f : 0.01f);
}
