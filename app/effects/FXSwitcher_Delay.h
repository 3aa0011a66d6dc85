// The delay switch of the XY pad (the button "ButtonDelay"): selects effect 2 of the pad. See
// EffectSwitch for what switching does. Main thread.
#pragma once

#include "app/effects/EffectSwitch.h"

class FXSwitcher_Delay : public qv::app::EffectSwitch {
 public:
  static bool FXDelay;

  qv::Object* ButtonFXFX = nullptr;
  qv::Object* ButtonBiquad = nullptr;
  qv::Object* ButtonPitch = nullptr;

  FXSwitcher_Delay() { V_seting = 2; }

  bool& flag() override { return FXDelay; }
  std::array<qv::Object*, 3> others() const override { return {ButtonFXFX, ButtonBiquad, ButtonPitch}; }
};
