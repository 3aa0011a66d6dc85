// The low-pass switch of the XY pad (the button "ButtonLowPass"): selects effect 0 of the pad. See
// EffectSwitch for what switching does. Main thread.
#pragma once

#include "app/effects/EffectSwitch.h"

class FXSwitcher_Biquad : public qv::app::EffectSwitch {
 public:
  static bool FXBiquad;

  qv::Object* ButtonDelay = nullptr;
  qv::Object* ButtonFXFX = nullptr;
  qv::Object* ButtonPitch = nullptr;

  FXSwitcher_Biquad() { V_seting = 0; }

  bool& flag() override { return FXBiquad; }
  std::array<qv::Object*, 3> others() const override { return {ButtonDelay, ButtonFXFX, ButtonPitch}; }
};
