// The common shape of the four effect switches around the XY pad (FXSwitcher_Biquad,
// FXSwitcher_FX, FXSwitcher_Delay, FX_Switcher_Pitch): each selects one effect of the pad,
// keeps a class-wide flag that says it is on and lights its button through the Texturer on
// its object. At most one flag is true after any switch operation.
//
// Switching on selects the effect on the pad (its `V_type`), lights the button and puts the
// pad's point to the centre; it routes the mix only while the pad is held (a switch pressed
// with a finger on the pad moves the sound to the new effect at once). Switching off routes
// the mix back to the plain group and unlights the button. Main thread, as interface events.
#pragma once

#include <array>

#include "app/effects/SceneLookup.h"
#include "platform/engine/Component.h"

namespace qv {
class Object;
}

class FXSquer_Scr;
class Mixer;

namespace qv::app {

class EffectSwitch : public qv::Component {
 public:
  qv::Object* mainCamers = nullptr;
  qv::Object* Obj_panel = nullptr;
  int V_seting = 0;

  // Each class's own flag.
  virtual bool& flag() = 0;
  // The other three switch buttons.
  virtual std::array<qv::Object*, 3> others() const = 0;

  void SetFXTrue();
  void SetFXFalse();
  void onPress(bool pressed) override;

  // True when any of the four switches is on.
  static bool anyOn();
  // Every switch's flag to false (a new main scene starts with none on).
  static void clearAll();

 protected:
  FXSquer_Scr* pad();
  Mixer* mixer();
  void image(bool on);

  SceneLookup lookup_{"effect switch"};
};

// The switch on a button object, or nullptr.
EffectSwitch* effectSwitchOn(qv::Object* button);

}  // namespace qv::app
