/*
 * Switches the views of the pad area by writing panel alphas. OnOff() closes the tools view, flips
 * its own panel, then sets the other panels according to its object's name. syncIndicators() has
 * to come last, because it reads the finished alphas and the stored "rev" to set the lights. The
 * static helpers need no instance, and FXButton drives the same panels through them.
 */
#include "app/effects/FXMaster.h"

#include <cmath>

#include "app/effects/FXButton.h"
#include "app/effects/FXSquer_Scr.h"
#include "app/common/StateAndPanels.h"
#include "app/effects/PanelSwitcher.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"

// No object counts as hidden (0), but an object with neither Panel nor Widget counts as shown (1).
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
  // The pads' panel leaves early and keeps its alpha; the other views start hidden.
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
  if (btn) button = btn;
  // The tab's view takes the pad area: an open tools view (which covers it) closes first.
  PanelSwitcher::closeAll(runtime());
  for (qv::Object* b : runtime().findWithTag("b")) {
    // The clicked tab is left alone, because Switch() below flips it from its current look.
    if (b == btn) continue;
    if (auto* look = b->getComponent<StateAndPanels>()) look->Off();
  }
  if (auto* look = btn ? btn->getComponent<StateAndPanels>() : nullptr) look->Switch();
  qv::Object* self = &object();
  // Flips the alpha: 0 gives 1, and 1 gives 2, which wraps to 0.
  const float alpha = std::fmod(alphaOf(self) + 1, 2.0f);
  setAlpha(self, alpha);

  const std::string& name = self->name();
  // The one-shots share the pad area with the other views here, so every view that opens
  // hides them too.
  if (name == "SlidersPanel") {
    setAlphaOf("MainPanel", 1);
    setAlphaOf("FX_panel", 0);
    setAlphaOf("OneShots", 0);
  } else if (name == "FX_panel") {
    setAlphaOf("MainPanel", 1);
    setAlphaOf("SlidersPanel", 0);
    setAlphaOf("OneShots", 0);
    qv::Object* padObject = lookup_.find(runtime(), "FXController");
    if (auto* pad = padObject ? padObject->getComponent<FXSquer_Scr>() : nullptr) {
      // The alpha is already flipped here, so below 0.5 means the view has just closed.
      alphaOf(self) < 0.5f ? pad->OffAll() : pad->OnCurrent();
    }
  } else if (name == "MainPanel") {
    // This branch returns before storeRev(0), which would undo the toggle. The alpha of 1
    // overrides the flip above, so the pads stay visible.
    iReverser();
    setAlpha(self, 1);
    setAlphaOf("FX_panel", 0);
    setAlphaOf("SlidersPanel", 0);
    setAlphaOf("OneShots", 0);
    syncIndicators(runtime());
    return;
  } else if (name == "OneShots") {
    setAlphaOf("MainPanel", 0);
    setAlphaOf("FX_panel", 0);
    setAlphaOf("SlidersPanel", 0);
    // The pads take the opposite of the one-shots: 1 here gives 0, and 0 gives 1.
    setAlphaOf("MainPanel", std::fmod(alphaOf(self) + 1, 2.0f));
  }
  storeRev(0);
  syncIndicators(runtime());
}

namespace {

constexpr const char* kTabViews[] = {"FX_panel", "SlidersPanel", "OneShots"};

}  // namespace

void FXMaster::hideViews(qv::Runtime& runtime, const qv::Object* keep) {
  for (const char* name : kTabViews) {
    qv::Object* view = runtime.find(name);
    if (view && view != keep) setAlpha(view, 0);
  }
  // The pads come back even when `keep` stays open, so a caller that wants them hidden must do
  // that afterwards.
  setAlpha(runtime.find("MainPanel"), 1);
}

void FXMaster::closeViews(qv::Runtime& runtime) {
  hideViews(runtime);
  syncIndicators(runtime);
}

void FXMaster::syncIndicators(qv::Runtime& runtime) {
  for (FXMaster* panel : runtime.findComponents<FXMaster>()) {
    auto* look = panel->button ? panel->button->getComponent<StateAndPanels>() : nullptr;
    if (!look) continue;
    bool lit = alphaOf(&panel->object()) >= 0.5f;
    if (panel->object().name() == "MainPanel") {
      auto* settings = runtime.service<qv::Settings>();
      lit = settings && settings->getInt("rev", 0) == 1;
    }
    lit ? look->On() : look->Off();
  }
  qv::Object* fxView = runtime.find("FXbtnsprt");
  if (auto* view = fxView ? fxView->getComponent<FXButton>() : nullptr) view->sync();
}
