#include "app/effects/EffectSwitch.h"

#include "app/effects/FXSquer_Scr.h"
#include "app/effects/FXSwitcher_Biquad.h"
#include "app/effects/FXSwitcher_Delay.h"
#include "app/effects/FXSwitcher_FX.h"
#include "app/effects/FX_Switcher_Pitch.h"
#include "app/effects/Mixer.h"
#include "app/common/Texturer.h"
#include "platform/engine/Object.h"

namespace qv::app {

EffectSwitch* effectSwitchOn(qv::Object* button) {
  if (!button) return nullptr;
  for (const auto& c : button->components()) {
    if (auto* s = dynamic_cast<EffectSwitch*>(c.get())) return s;
  }
  return nullptr;
}

bool EffectSwitch::anyOn() {
  return FXSwitcher_Biquad::FXBiquad || FXSwitcher_FX::FXFX || FXSwitcher_Delay::FXDelay ||
         FX_Switcher_Pitch::FXPitch;
}

void EffectSwitch::clearAll() {
  FXSwitcher_Biquad::FXBiquad = FXSwitcher_FX::FXFX = FXSwitcher_Delay::FXDelay = FX_Switcher_Pitch::FXPitch =
      false;
}

FXSquer_Scr* EffectSwitch::pad() {
  if (!Obj_panel) {
    lookup_.warn("the switch on \"" + object().name() + "\" has no XY pad (Obj_panel)");
    return nullptr;
  }
  return Obj_panel->getComponent<FXSquer_Scr>();
}

Mixer* EffectSwitch::mixer() {
  if (mainCamers) {
    if (auto* m = mainCamers->getComponent<Mixer>()) return m;
  }
  return lookup_.mixer(runtime());
}

void EffectSwitch::image(bool on) {
  if (auto* t = object().getComponent<Texturer>()) on ? t->On() : t->Off();
}

void EffectSwitch::SetFXTrue() {
  flag() = true;
  FXSquer_Scr* xy = pad();
  if (xy) xy->V_type = V_seting;
  image(true);
  if (xy) {
    xy->SetPoint();
    // A finger already on the pad hears the new effect now, not after lifting it.
    if (xy->held()) {
      if (Mixer* m = mixer()) m->OnOff(xy->V_type + 1);
    }
  }
}

void EffectSwitch::SetFXFalse() {
  flag() = false;
  if (Mixer* m = mixer()) m->OnOff(0);
  image(false);
}

void EffectSwitch::onPress(bool pressed) {
  if (!pressed) return;
  if (flag()) {
    SetFXFalse();
    return;
  }
  // The others only lose their flag and light: their switch-off would route the mix back to
  // the plain group in the middle of selecting this one.
  for (qv::Object* other : others()) {
    EffectSwitch* s = effectSwitchOn(other);
    if (!s || !s->flag()) continue;
    s->flag() = false;
    s->image(false);
  }
  SetFXTrue();
}

}  // namespace qv::app
