#include "app/effects/FXSquer_Scr.h"

#include <algorithm>

#include "app/effects/EffectSwitch.h"
#include "app/effects/Mixer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

using qv::app::EffectSwitch;
using qv::app::effectSwitchOn;

namespace {

// Indexed by V_type, so the order must match the cases in applyByType.
constexpr const char* kSwitchNames[4] = {"ButtonLowPass", "ButtonHiPass", "ButtonDelay", "ButtonReverb"};

// Maps -1 to 300, the centre to 5150 and 1 to 10000.
float filterCut(float x) { return std::clamp((x + 1) * 9700 * 0.5f + 300, 300.0f, 10000.0f); }
float filterRes(float y) { return std::clamp((y + 1) * 1.5f, 0.0f, 3.0f); }

// An axis with no travel (a marker as large as the pad) stands at 0.
float normalized(float v, float travel) { return travel > 0 ? v / travel : 0.0f; }

}  // namespace

void FXSquer_Scr::onCreate() {
  // A new pad starts with no effect on: the switches' flags belong to the scene that shows
  // them, whose buttons are built unlit.
  EffectSwitch::clearAll();
}

Mixer* FXSquer_Scr::mixer() { return lookup_.mixer(runtime()); }

void FXSquer_Scr::V_lowPass_sv(qv::Vec2 p) {
  V_lowPass = p;
  if (Mixer* m = mixer()) m->lowPass(filterCut(p.x), filterRes(p.y));
}

void FXSquer_Scr::V_hiPass_sv(qv::Vec2 p) {
  V_hiPass = p;
  if (Mixer* m = mixer()) m->hiPass(filterCut(p.x), filterRes(p.y));
}

// The centre gives a delay of 200 and a decay of 0.2; the far corner gives 400 and 0.4.
void FXSquer_Scr::V_delay_sv(qv::Vec2 p) {
  V_delay = p;
  if (Mixer* m = mixer())
    m->delay(std::clamp((p.x + 1) * 200, 0.0f, 400.0f), std::clamp((p.y + 1) * 0.2f, 0.0f, 0.4f));
}

void FXSquer_Scr::V_reverb_sv(qv::Vec2 p) {
  V_reverb = p;
  if (Mixer* m = mixer()) m->reverb(std::clamp(p.x * 2000, -2000.0f, 2000.0f), std::clamp(p.y * 2000, -2000.0f, 2000.0f));
}

void FXSquer_Scr::applyByType(qv::Vec2 p) {
  switch (V_type) {
    case 0: V_lowPass_sv(p); break;
    case 1: V_hiPass_sv(p); break;
    case 2: V_delay_sv(p); break;
    case 3: V_reverb_sv(p); break;
    default: break;
  }
}

void FXSquer_Scr::onStart() {
  auto* own = object().getComponent<qv::ui::Widget>();
  auto* marker = circle ? circle->getComponent<qv::ui::Widget>() : nullptr;
  if (!own || !marker) {
    lookup_.warn("the pad or its marker (circle) has no widget; the marker cannot move");
    return;
  }
  // Whole pixels, each half rounded down, as the marker's travel is measured.
  dz = {static_cast<float>(own->width() / 2 - marker->width() / 2),
        static_cast<float>(own->height() / 2 - marker->height() / 2), 0};
  // Negative travel would give std::clamp in pointerToMarker a low bound above its high one, which
  // is undefined.
  dz.x = std::max(dz.x, 0.0f);
  dz.y = std::max(dz.y, 0.0f);
}

void FXSquer_Scr::moveMarker(qv::Vec3 local) {
  if (circle) circle->transform().localPosition = local;
}

// A switch calls this after writing V_type, so the centre values reach the newly selected effect.
void FXSquer_Scr::SetPoint() {
  Set = {0, 0, 0};
  applyByType({0, 0});
  moveMarker({dz.x * 0, dz.y * 0, 0});
}

// V_type survives OffAll, which is how the effect selected before the panel was hidden comes back.
void FXSquer_Scr::OnCurrent() {
  if (V_type < 0 || V_type > 3) return;
  if (qv::Object* button = lookup_.find(runtime(), kSwitchNames[V_type])) {
    if (EffectSwitch* s = effectSwitchOn(button)) s->SetFXTrue();
  }
}

void FXSquer_Scr::OffAll() {
  for (const char* name : kSwitchNames) {
    qv::Object* button = lookup_.find(runtime(), name);
    if (EffectSwitch* s = effectSwitchOn(button)) s->SetFXFalse();
  }
}

qv::Vec3 FXSquer_Scr::pointerToMarker() {
  auto* ui = qv::ui::UiRoot::find(runtime());
  if (!ui) return {0, 0, 0};
  // The marker moves in the pad's own space, whatever moves and scales the panel around it.
  const qv::Vec3 p = object().worldToLocal(ui->screenToWorld(runtime().input().pointerPosition()));
  return {std::clamp(p.x, -dz.x, dz.x), std::clamp(p.y, -dz.y, dz.y), 0};
}

void FXSquer_Scr::follow() {
  const qv::Vec3 at = circle ? circle->transform().localPosition : qv::Vec3{};
  // With a travel of 100 and the marker at 50, x is 0.5, which the low-pass turns into a cut-off
  // of 7575. The marker must be read before moveMarker overwrites it.
  Set = {normalized(at.x, dz.x), normalized(at.y, dz.y), 0};
  applyByType({Set.x, Set.y});
  moveMarker(pointerToMarker());
}

void FXSquer_Scr::playTweens(bool forward) {
  if (circleFade) circleFade->play(forward);
  if (auto* grow = circle ? circle->getComponent<qv::ui::TweenScale>() : nullptr) grow->play(forward);
}

void FXSquer_Scr::onPress(bool pressed) {
  if (pressed) {
    held_ = true;
    if (!EffectSwitch::anyOn()) {
      if (EffectSwitch* lowPass = effectSwitchOn(FXBiquad)) lowPass->SetFXTrue();
    }
    if (Mixer* m = mixer()) m->OnOff(V_type + 1);
    playTweens(true);
    follow();
    return;
  }
  held_ = false;
  if (Mixer* m = mixer()) m->OnOff(0);
  playTweens(false);
  Set = {0, 0, 0};
  // The echoes already in the line ring out as they would with the pad held: the delay keeps
  // its time and feedback until the next touch sets new ones.
  if (V_type != 2) applyByType({0, 0});
  moveMarker({0, 0, 0});
}

void FXSquer_Scr::onDrag(qv::Vec2) {
  // Drags that arrive after onDisable has dropped the hold are ignored.
  if (held_) follow();
}

void FXSquer_Scr::onDisable() {
  // A pad hidden under the finger never gets its release; it lets the mix go as one would,
  // unless the scene is going away with the mixer.
  if (!held_) return;
  held_ = false;
  qv::Object* camera = runtime().find("Main Camera");
  if (auto* m = camera ? camera->getComponent<Mixer>() : nullptr) m->OnOff(0);
}
