// The high-pass switch of the XY pad (the button "ButtonHiPass"): selects effect 1 of the pad. See
// EffectSwitch for what switching does. Main thread.
#pragma once

#include "app/effects/EffectSwitch.h"

class FXSwitcher_FX : public qv::app::EffectSwitch {
 public:
  static bool FXFX;

  qv::Object* ButtonDelay = nullptr;
  qv::Object* ButtonBiquad = nullptr;
  qv::Object* ButtonPitch = nullptr;

  FXSwitcher_FX() { V_seting = 1; }

  bool& flag() override { return FXFX; }
  std::array<qv::Object*, 3> others() const override { return {ButtonDelay, ButtonBiquad, ButtonPitch}; }
  void SetFXTure() { SetFXTrue(); }
};
