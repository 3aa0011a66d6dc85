// The view toggle of one of the four panels of the pad area: "MainPanel" (the pads),
// "FX_panel" (the effects view), "SlidersPanel" (group sliders) and "OneShots". Its panel
// button (tag "b", with a StateAndPanels) calls OnOff(itself) on click: the button lights,
// the others unlight, and the panels' alphas change so that one view shows (see OnOff).
// Hiding the effects panel switches every effect off; showing it switches the pad's effect
// on again. The "MainPanel" instance doubles as the reverse-mode switch: its button toggles
// the stored setting "rev" (1 = loops play backwards on their next press); every other
// panel toggle and every start set "rev" to 0.
//
// The pad area shows one view at a time: a tab that opens its view hides the other tab views
// and closes an open tools view first. Every control that shows a view's state follows that
// view, whichever control opened or closed it (syncIndicators): a tab is lit while its panel
// shows (the "MainPanel" tab while reverse mode is on), and the effects-view button of the
// tools bar (FXButton) while "FX_panel" shows.
//
// Panel alpha is the alpha of the object's Panel, or else of its Widget. Main thread.
#pragma once

#include "app/effects/SceneLookup.h"
#include "platform/engine/Component.h"

namespace qv {
class Object;
class Runtime;
}  // namespace qv

class FXMaster : public qv::Component {
 public:
  // The tab (tag "b") that toggles this panel; set by the scene, and by OnOff.
  qv::Object* button = nullptr;

  void onStart() override;

  void OnOff(qv::Object* btn);
  void iReverser();

  static float alphaOf(const qv::Object* panel);
  static void setAlpha(qv::Object* panel, float alpha);

  // Hides the tab views ("FX_panel", "SlidersPanel", "OneShots") other than `keep` and shows
  // the pads' panel, without touching the indicators.
  static void hideViews(qv::Runtime& runtime, const qv::Object* keep = nullptr);
  // Hides every tab view and sets every indicator to match.
  static void closeViews(qv::Runtime& runtime);
  // Lights every tab, and the effects-view button with its strip, as their views stand.
  static void syncIndicators(qv::Runtime& runtime);

 private:
  void setAlphaOf(const char* name, float alpha);
  void storeRev(int value);

  qv::app::SceneLookup lookup_{"FXMaster"};
};
