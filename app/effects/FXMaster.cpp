#include "app/effects/FXMaster.h"

#include <cmath>

#include "app/effects/FXSquer_Scr.h"
#include "app/common/StateAndPanels.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"

float FXMaster::alphaOf(const qv::Object* panel) {
  if (!panel) return 0;
  if (auto* p = panel->getComponent<qv::ui::Panel>()) return p->alpha();
  if (auto* w = panel->getComponent<qv::ui::Widget>()) return w->alpha();
  return 1;
}

void FXMaster::setAlpha(qv::Object* panel, float alpha) {
  if (!panel) return;
  if (auto* p = panel->getComponent<qv::ui::Panel>()) {
    p->setAlpha(alpha);
  } else if (auto* w = panel->getComponent<qv::ui::Widget>()) {
    w->setAlpha(alpha);
  }
}

void FXMaster::setAlphaOf(const char* name, float alpha) { setAlpha(lookup_.find(runtime(), name), alpha); }

void FXMaster::storeRev(int value) {
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("rev", value);
}

void FXMaster::onStart() {
  if (object().name() == "MainPanel") return;
  setAlpha(&object(), 0);
  storeRev(0);
}

void FXMaster::iReverser() {
  auto* settings = runtime().service<qv::Settings>();
  if (!settings) return;
  settings->setInt("rev", (settings->getInt("rev", 0) + 1) % 2);
}

void FXMaster::OnOff(qv::Object* btn) {
  for (qv::Object* b : runtime().findWithTag("b")) {
    if (b == btn) continue;
    if (auto* look = b->getComponent<StateAndPanels>()) look->Off();
  }
  if (auto* look = btn ? btn->getComponent<StateAndPanels>() : nullptr) look->Switch();
  qv::Object* self = &object();
  const float alpha = std::fmod(alphaOf(self) + 1, 2.0f);
  setAlpha(self, alpha);

  const std::string& name = self->name();
  if (name == "SlidersPanel") {
    setAlphaOf("MainPanel", 1);
    setAlphaOf("FX_panel", 0);
  } else if (name == "FX_panel") {
    setAlphaOf("MainPanel", 1);
    setAlphaOf("SlidersPanel", 0);
    qv::Object* padObject = lookup_.find(runtime(), "FXController");
    if (auto* pad = padObject ? padObject->getComponent<FXSquer_Scr>() : nullptr) {
      alphaOf(self) < 0.5f ? pad->OffAll() : pad->OnCurrent();
    }
  } else if (name == "MainPanel") {
    iReverser();
    setAlpha(self, 1);
    setAlphaOf("FX_panel", 0);
    setAlphaOf("SlidersPanel", 0);
    return;
  } else if (name == "OneShots") {
    setAlphaOf("MainPanel", 0);
    setAlphaOf("FX_panel", 0);
    setAlphaOf("SlidersPanel", 0);
    setAlphaOf("MainPanel", std::fmod(alphaOf(self) + 1, 2.0f));
  }
  storeRev(0);
}
