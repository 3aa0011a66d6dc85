/*
 * Builds the effects view as a tree of objects under one panel and wires its controls to each
 * other and to the mixer. The builder makes the XY pad first, because the switches made next keep
 * a pointer to it, and then gives the pad's component the low-pass button. Steppers and key lock
 * follow, with the two number labels stored on the mixer. After the build, presses and keys reach
 * the attached components, while the key lock button's colour is polled from the mixer on each
 * frame.
 */
#include "scenes/ios/EffectsView.h"

#include "app/effects/FXMaster.h"
#include "app/effects/FXSquer_Scr.h"
#include "app/effects/FXSwitcher_Biquad.h"
#include "app/effects/FXSwitcher_Delay.h"
#include "app/effects/FXSwitcher_FX.h"
#include "app/effects/FX_Switcher_Pitch.h"
#include "app/effects/Mixer.h"
#include "app/effects/applyMixer.h"
#include "app/loops/KeyboardKeySet.h"
#include "app/loops/keyLabelScr.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenScale.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/PressAction.h"

namespace qv::scenes {
namespace {

using namespace layout;

// The XY pad: a square touch area with a cross of guides, the axis names and the marker.
qv::Object* buildPad(ScreenBuilder& b, qv::Object* panel, qv::Object* uiRoot, EffectsView& view) {
  auto* area = b.sprite("FXController", panel, kXYPad, "rounded", Color::hex(0x171B26), kDepthPanel + 1);
  qv::Object* pad = &area->object();
  b.touchable(pad);
  const Color guide{1, 1, 1, 0.08f};
  b.sprite("GuideX", pad, kXYPad.sub(24, kXYPad.h / 2 - 2, kXYPad.w - 48, 3), "white", guide, kDepthPanel + 2);
  b.sprite("GuideY", pad, kXYPad.sub(kXYPad.w / 2 - 2, 24, 3, kXYPad.h - 48), "white", guide, kDepthPanel + 2);
  // The negative inset grows the box by 44 on each side, and the depth is one below the pad's, so
  // the light shows as a rim around it. It starts at alpha 0, and the scene hands the object to
  // FXButton through `view.glow`.
  auto* glow = b.sprite("Glow", pad, kXYPad.inset(-44), "rounded glow", Color{0.21f, 0.89f, 0.78f, 0.35f},
                        kDepthPanel);
  glow->setType(qv::ui::SpriteType::Sliced);
  glow->setAlpha(0);
  view.glow = &glow->object();
  auto* hint = b.caption("DragHint", pad, kXYPad.sub(0, kXYPad.h - 64, kXYPad.w, 36), "TOUCH AND DRAG", 24,
                         look::kMuted, kDepthText);
  hint->object().setActive(false);
  view.hint = &hint->object();

  const float m = kMarkerSize;
  // Half of the leftover width and height on each side centres the marker: a pad 900 wide and a
  // marker of 100 would give an offset of 400. Alpha 0 matches the start of the fade below.
  auto* marker = b.sprite("circle", pad, kXYPad.sub((kXYPad.w - m) / 2, (kXYPad.h - m) / 2, m, m), "circle",
                          look::kAccent, kDepthText + 2);
  marker->setAlpha(0);
  qv::Object* circle = &marker->object();
  b.sprite("ring", circle, kXYPad.sub((kXYPad.w - m) / 2, (kXYPad.h - m) / 2, m, m), "ring",
           Color{1, 1, 1, 0.9f}, kDepthText + 3);
  auto* fade = circle->addComponent<qv::ui::TweenAlpha>();
  fade->from = 0;
  fade->to = 0.9f;
  fade->setDuration(0.15f);
  auto* grow = circle->addComponent<qv::ui::TweenScale>();
  grow->from = {0.6f, 0.6f, 1};
  grow->to = {1, 1, 1};
  grow->setDuration(0.15f);
  grow->setMethod(qv::ui::Tween::Method::EaseOut);
  // Setting `from` on the tween leaves the transform alone here, so the marker is put at the 0.6
  // starting scale by hand.
  circle->transform().localScale = grow->from;

  // One field is still missing at this point: `FXBiquad` is set by buildEffectsView once the
  // switch buttons exist.
  auto* xy = pad->addComponent<FXSquer_Scr>();
  xy->circle = circle;
  xy->FX_panel = panel;
  xy->circleFade = fade;
  xy->roots = uiRoot;
  return pad;
}

// A stepper: its title, the minus and plus buttons (objects "minus" and "plus" under a parent
// named after the control) and the number between them.
qv::ui::Label* buildStepper(ScreenBuilder& b, qv::Object* panel, const char* name, const char* title, Box box,
                            const KeyBinding& down, const KeyBinding& up) {
  qv::Object* group = b.group(name, panel, box);
  b.caption("title", group, box.sub(0, 0, box.w, kStepperTitleH), title, 26, look::kMuted, kDepthText);
  const float y = kStepperTitleH + 16, s = kStepperButton;
  // `x` is the offset inside the stepper's box. applyMixer is given neither its control nor its
  // direction here, so treat the object names as part of the wiring when changing them.
  auto button = [&](const char* which, float x, const char* icon, const KeyBinding& key) {
    Box at = box.sub(x, y, s, s);
    auto* base = b.sprite(which, group, at, "rounded", look::kButton, kDepthPanel + 1);
    qv::Object* o = &base->object();
    b.touchable(o);
    pressFeedback(o, look::kButton);
    o->addComponent<KeyboardKeySet>(key.key);
    o->addComponent<applyMixer>();
    b.sprite("icon", o, at.sub((s - 56) / 2, (s - 56) / 2, 56, 56), icon, look::kText, kDepthText);
    keyCorner(b, o, at, key.caption);
  };
  button("minus", 0, "icon-minus", down);
  button("plus", box.w - s, "icon-plus", up);
  // The number fills the space between the buttons with a gap of 8 on each side. In a box 400 wide
  // with buttons of 100 it would run from 108 to 292, and the plus button starts at 300.
  return b.caption("value", group, box.sub(s + 8, y + (s - 72) / 2, box.w - 2 * s - 16, 72), "100", 64,
                   look::kText, kDepthText);
}

// Lit while key lock is on, read every frame so that a script and the command line show.
class KeyLockLook : public qv::Component {
 public:
  ::Mixer* mixer = nullptr;
  qv::ui::Sprite* back = nullptr;

  void onFrame() override {
    // A missing mixer counts as key lock off.
    const int on = mixer && mixer->keyLock() ? 1 : 0;
    if (on == shown_) return;
    shown_ = on;
    // The accent is darkened to 45% per channel with alpha kept at 1, so the lit button stays
    // opaque.
    if (back) back->setColor(on ? qv::Color{look::kAccent.r * 0.45f, look::kAccent.g * 0.45f, look::kAccent.b * 0.45f, 1}
                                : look::kButton);
  }

 private:
  // Matches neither 0 nor 1, so the first frame sets the colour whatever the mixer's state is.
  int shown_ = -1;
};

void buildKeyLock(ScreenBuilder& b, qv::Object* panel, ::Mixer& mixer) {
  auto* back = b.sprite("KeyLock", panel, kKeyLock, "rounded", look::kButton, kDepthPanel + 1);
  qv::Object* button = &back->object();
  b.touchable(button);
  ::Mixer* m = &mixer;
  // The press changes only the mixer; KeyLockLook picks up the new state for the colour. The raw
  // pointer is captured, so the mixer must outlive this button.
  button->addComponent<PressAction>([m] { m->setKeyLock(!m->keyLock()); });
  auto* look = button->addComponent<KeyLockLook>();
  look->mixer = m;
  look->back = back;
  b.caption("caption", button, kKeyLock.sub(6, 4, kKeyLock.w - 12, kKeyLock.h - 8), "KEY LOCK", 28, look::kText,
            kDepthText);
}

}  // namespace

EffectsView buildEffectsView(ScreenBuilder& b, qv::Object* uiRoot, qv::Object* camera, ::Mixer& mixer) {
  EffectsView view;
  qv::Object* panel = b.group("FX_panel", uiRoot, kPadArea);
  panel->addComponent<qv::ui::Panel>()->setDepth(kPanelViews);
  // The scene's tab builder looks this component up on the panel, and without it the tab's click
  // callback does nothing.
  panel->addComponent<FXMaster>();
  view.panel = panel;
  // An opaque backdrop that takes the touches meant for the pads below.
  auto* backdrop = b.sprite("Backdrop", panel, kViewCover, "white", look::kBackground, kDepthBackground);
  b.touchable(&backdrop->object());

  view.pad = buildPad(b, panel, uiRoot, view);

  // The four switches: low-pass, high-pass, delay, reverb.
  qv::Object* row = b.group("Switches", panel, {0, kSwitchesY, kScreenW, kSwitchesH});
  // These arrays and `kSwitchKeys` share one index, which also sets the slot in the row.
  // Reordering one means reordering all of them and the indices used in the wiring below.
  const char* names[4] = {"ButtonLowPass", "ButtonHiPass", "ButtonDelay", "ButtonReverb"};
  const char* captions[4] = {"LOW-PASS", "HIGH-PASS", "DELAY", "REVERB"};
  const char* icons[4] = {"icon-lowpass", "icon-highpass", "icon-delay", "icon-reverb"};
  qv::Object* buttons[4];
  for (int i = 0; i < 4; ++i) {
    buttons[i] = buildLitButton(b, row, names[i], slot(kSwitchesY, kSwitchesH, 4, i), icons[i], captions[i],
                                &kSwitchKeys[static_cast<size_t>(i)], LitKind::Texturer);
  }
  // Each switch is given the other three buttons. The field names differ from the captions:
  // `ButtonBiquad` is low-pass (0), `ButtonFXFX` high-pass (1) and `ButtonPitch` reverb (3).
  auto* lp = buttons[0]->addComponent<FXSwitcher_Biquad>();
  lp->ButtonDelay = buttons[2];
  lp->ButtonFXFX = buttons[1];
  lp->ButtonPitch = buttons[3];
  auto* hp = buttons[1]->addComponent<FXSwitcher_FX>();
  hp->ButtonDelay = buttons[2];
  hp->ButtonBiquad = buttons[0];
  hp->ButtonPitch = buttons[3];
  auto* dl = buttons[2]->addComponent<FXSwitcher_Delay>();
  dl->ButtonFXFX = buttons[1];
  dl->ButtonBiquad = buttons[0];
  dl->ButtonPitch = buttons[3];
  auto* rv = buttons[3]->addComponent<FX_Switcher_Pitch>();
  rv->ButtonDelay = buttons[2];
  rv->ButtonFXFX = buttons[1];
  rv->ButtonBiquad = buttons[0];
  // The casts give the braced list a single element type, which the loop needs because the four
  // pointers have different classes.
  for (app::EffectSwitch* s : {static_cast<app::EffectSwitch*>(lp), static_cast<app::EffectSwitch*>(hp),
                          static_cast<app::EffectSwitch*>(dl), static_cast<app::EffectSwitch*>(rv)}) {
    s->mainCamers = camera;
    s->Obj_panel = view.pad;
  }
  // The lookup is not checked for null: it relies on buildPad having added the component.
  view.pad->getComponent<FXSquer_Scr>()->FXBiquad = buttons[0];
  // Differs from the order on screen: the indices give delay, high-pass, low-pass, reverb. The
  // scene copies this into the stop button's LoopScreen.
  view.resetOrder = {buttons[2], buttons[1], buttons[0], buttons[3]};

  mixer.bpmLabel = buildStepper(b, panel, "bpm", "TEMPO", kTempo, kTempoDownKey, kTempoUpKey);
  buildKeyLock(b, panel, mixer);
  mixer.transpLabel =
      buildStepper(b, panel, "transpose", "TRANSPOSE", kTranspose, kTransposeDownKey, kTransposeUpKey);
  return view;
}

}  // namespace qv::scenes
