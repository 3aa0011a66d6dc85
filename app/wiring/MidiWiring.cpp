#include "app/wiring/MidiWiring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include "app/effects/EffectSwitch.h"
#include "app/effects/FXSquer_Scr.h"
#include "app/effects/Mixer.h"
#include "app/effects/PanVolume.h"
#include "app/effects/applyMixer.h"
#include "app/loops/LaunchQuantize.h"
#include "app/loops/Player.h"
#include "app/loops/Preset.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "app/loops/fxB.h"
#include "app/midi/MidiHooks.h"
#include "app/piano/PianoKey.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/ObjectPath.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenScale.h"

namespace qv::app::wiring {
namespace {

using midimap::Light;

// The group objects in the palette's colour order.
constexpr std::array<const char*, 7> kGroupObjects = {"Beat", "Bass", "Lead", "Pads", "E", "Perc", "Vox"};
constexpr int kShotColour = 7;

// Targets are looked up every frame for the lights; a found object is remembered with its id,
// so a destroyed one (a new scene) is never used and a new one at the same address not taken
// for it.
struct Found {
  qv::Object* object = nullptr;
  uint64_t id = 0;
};
std::unordered_map<std::string, Found>& cache() {
  static std::unordered_map<std::string, Found> c;
  return c;
}

std::string_view lastSegment(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

qv::Object* findTarget(qv::Runtime& rt, const std::string& target) {
  auto& c = cache();
  if (auto it = c.find(target); it != c.end()) {
    qv::Object* o = it->second.object;
    if (rt.alive(o) && o->id() == it->second.id && o->activeInHierarchy() && lastSegment(target) == o->name()) return o;
    c.erase(it);
  }
  qv::Object* o = qv::ui::ObjectPath::find(rt, target);
  if (o) c[target] = {o, o->id()};
  return o;
}

bool press(qv::Runtime& rt, const std::string& target, bool pressed) {
  qv::Object* o = findTarget(rt, target);
  if (!o) return false;
  qv::ui::EventDispatcher::sendPress(*o, pressed);
  return true;
}

Mixer* mixerOf(qv::Runtime& rt) {
  qv::Object* camera = rt.find("Main Camera");
  return camera ? camera->getComponent<Mixer>() : nullptr;
}

// A stepper value of 0..1 as a count of steps from the bottom of its range.
int stepsFor(float value) {
  const int steps = int(std::lround((Mixer::kMax - Mixer::kMin) / Mixer::kStep));
  return std::clamp(int(std::lround(value * float(steps))), 0, steps);
}
int stepsOf(float current) { return int(std::lround((current - Mixer::kMin) / Mixer::kStep)); }

// Tempo and transpose move through the steppers' own calls, so the shown number and the
// rate follow exactly as they do for the buttons.
void stepTo(Mixer& m, bool tempo, float value) {
  const int want = stepsFor(value);
  for (int guard = 0; guard < 1000; ++guard) {
    const int have = stepsOf(tempo ? m.bpm : m.trnsp);
    if (have == want) return;
    if (have < want) {
      tempo ? m.plusBPM() : m.plusTransp();
    } else {
      tempo ? m.minusBPM() : m.minusTransp();
    }
  }
}

// The XY pad from two controllers: the effect engages while either axis is off its centre,
// as while a finger is on the pad, and lets go when both are back.
struct XyState {
  float x = 0, y = 0;
  bool engaged = false;
  uint64_t padId = 0;
};
XyState& xy() {
  static XyState s;
  return s;
}

void applyXy(FXSquer_Scr& pad, qv::Vec2 p) {
  switch (pad.V_type) {
    case 0: pad.V_lowPass_sv(p); break;
    case 1: pad.V_hiPass_sv(p); break;
    case 2: pad.V_delay_sv(p); break;
    case 3: pad.V_reverb_sv(p); break;
    default: break;
  }
  if (pad.circle) pad.circle->transform().localPosition = {p.x * pad.dz.x, p.y * pad.dz.y, 0};
}

void showMarker(FXSquer_Scr& pad, bool on) {
  if (pad.circleFade) pad.circleFade->play(on);
  if (auto* grow = pad.circle ? pad.circle->getComponent<qv::ui::TweenScale>() : nullptr) grow->play(on);
}

void setXy(qv::Runtime& rt, bool isX, float value) {
  qv::Object* o = findTarget(rt, "FXController");
  auto* pad = o ? o->getComponent<FXSquer_Scr>() : nullptr;
  Mixer* m = mixerOf(rt);
  if (!pad || !m || pad->held()) return;  // a finger on the pad has it
  XyState& s = xy();
  if (s.padId != o->id()) s = {0, 0, false, o->id()};
  // 0..127 to -1..1 with 64 at the centre: the middle of a knob's travel is no effect.
  float a = std::clamp((value * 127.0f - 64.0f) / 63.0f, -1.0f, 1.0f);
  if (std::fabs(a) < 0.5f / 63.0f) a = 0;
  (isX ? s.x : s.y) = a;
  const bool engage = s.x != 0 || s.y != 0;
  if (engage && !s.engaged) {
    if (!EffectSwitch::anyOn()) {
      if (EffectSwitch* lowPass = effectSwitchOn(pad->FXBiquad)) lowPass->SetFXTrue();
    }
    m->OnOff(pad->V_type + 1);
    showMarker(*pad, true);
  }
  if (!engage && s.engaged) {
    m->OnOff(0);
    showMarker(*pad, false);
  }
  s.engaged = engage;
  applyXy(*pad, {s.x, s.y});
}

void setLevel(qv::Runtime& rt, const std::string& target, float value) {
  if (target == midimap::kTempo || target == midimap::kTranspose) {
    if (Mixer* m = mixerOf(rt)) stepTo(*m, target == midimap::kTempo, value);
    return;
  }
  if (target == midimap::kXyX || target == midimap::kXyY) {
    setXy(rt, target == midimap::kXyX, value);
    return;
  }
  const int group = midimap::volumeGroup(target);
  if (group < 0) return;
  qv::Object* o = findTarget(rt, "SlidersPanel/S" + std::to_string(group));
  if (auto* slider = o ? o->getComponent<qv::ui::Slider>() : nullptr) slider->setValue(value);
}

int colourOfGroup(const qv::Object& group) {
  for (size_t i = 0; i < kGroupObjects.size(); ++i)
    if (group.name() == kGroupObjects[i]) return int(i);
  return kShotColour;  // own-sound rows light in the one-shots' colour
}

midimap::PadState padState(qv::Runtime& rt, const std::string& target) {
  qv::Object* o = findTarget(rt, target);
  if (!o) return {};
  if (auto* pad = o->getComponent<ScrButton>()) {
    Player* group = pad->player;
    if (!group) return {};
    midimap::PadState s{colourOfGroup(group->object()), Light::Off};
    if (!group->clipAt(pad->number) && !group->isImportGroup()) return s;
    if (LaunchQuantize::instance && LaunchQuantize::instance->waiting(pad)) {
      s.light = Light::Pending;
    } else {
      qv::Object* indicator = pad->indicator();
      s.light = indicator && indicator->activeSelf() ? Light::Playing : Light::Lit;
    }
    return s;
  }
  if (auto* shot = o->getComponent<fxB>()) {
    midimap::PadState s{kShotColour, Light::Off};
    if (!shot->au || !shot->au->clip()) return s;
    s.light = shot->au->isPlaying() ? Light::Playing : Light::Lit;
    return s;
  }
  return {};
}

uint64_t presetKey(qv::Runtime& rt) {
  qv::Object* o = findTarget(rt, "PresetManager");
  auto* manager = o ? o->getComponent<PresetScr>() : nullptr;
  return manager && manager->currentPreset ? manager->currentPreset->object().id() : 0;
}

std::string learnTarget(qv::Object& touched) {
  for (qv::Object* o = &touched; o; o = o->parent()) {
    if (o->getComponent<ScrButton>() || o->getComponent<fxB>()) return o->name();
    // The piano's keys (by the note they play now) and its octave buttons.
    if (o->getComponent<piano::PianoKey>() || o->name() == "PianoOctaveDown" || o->name() == "PianoOctaveUp")
      return o->name();
    if (o->getComponent<FXSquer_Scr>()) return midimap::kXyX;
    if (o->getComponent<applyMixer>()) {
      return o->parent() && o->parent()->name() == "bpm" ? midimap::kTempo : midimap::kTranspose;
    }
    if (o->getComponent<qv::ui::Slider>() && PanVolume::groupIndex(o->name()) >= 0)
      return midimap::volumeTarget(PanVolume::groupIndex(o->name()));
  }
  return "";
}

}  // namespace

void installMidiWiring() {
  midimap::Hooks& h = midimap::hooks();
  h.press = press;
  h.setLevel = setLevel;
  h.padState = padState;
  h.presetKey = presetKey;
  h.learnTarget = learnTarget;
  cache().clear();
}

}  // namespace qv::app::wiring
