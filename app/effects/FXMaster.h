// The view toggle of one of the four panels of the pad area: "MainPanel" (the pads),
// "FX_panel" (the effects view), "SlidersPanel" (group sliders) and "OneShots". Its panel
// button (tag "b", with a StateAndPanels) calls OnOff(itself) on click: the button lights,
// the others unlight, and the panels' alphas change so that one view shows (see OnOff).
// Hiding the effects panel switches every effect off; showing it switches the pad's effect
// on again. The "MainPanel" instance doubles as the reverse-mode switch: its button toggles
// the stored setting "rev" (1 = loops play backwards on their next press); every other
// panel toggle and every start set "rev" to 0.
//
// Panel alpha is the alpha of the object's Panel, or else of its Widget. Main thread.
#pragma once

#include "app/effects/SceneLookup.h"
#include "platform/engine/Component.h"

namespace qv {
class Object;
}

class FXMaster : public qv::Component {
 public:
  void onStart() override;

  void OnOff(qv::Object* btn);
  void iReverser();

  static float alphaOf(const qv::Object* panel);
  static void setAlpha(qv::Object* panel, float alpha);

 private:
  void setAlphaOf(const char* name, float alpha);
  void storeRev(int value);

  SceneLookup lookup_{"FXMaster"};
};
