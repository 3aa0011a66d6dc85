// The reverb switch of the XY pad (the button "ButtonReverb"): selects effect 3 of the pad. See
// EffectSwitch for what switching does. Main thread.
#pragma once

#include "app/effects/EffectSwitch.h"

class FX_Switcher_Pitch : public qv::app::EffectSwitch {
 public:
  static bool FXPitch;

  qv::Object* ButtonDelay = nullptr;
  qv::Object* ButtonFXFX = nullptr;
  qv::Object* ButtonBiquad = nullptr;

  FX_Switcher_Pitch() { V_seting = 3; }

  bool& flag() override { return FXPitch; }
  std::array<qv::Object*, 3> others() const override { return {ButtonDelay, ButtonFXFX, ButtonBiquad}; }
};
