/*
 * Turns a knob's position into the volume, pitch or pan of a loop voice and a one-shot voice, and
 * keeps the number in the settings. User input and start go through setValue(), which clamps, lets
 * setAngle() draw, store and apply the angle, and notifies listeners last. storedValue() undoes
 * the conversions of apply(), so a saved number puts the knob back in its place. applyStored()
 * sets up a voice from the same numbers without moving the knob.
 */
#include "app/effects/FillAmounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/effects/PadGroups.h"
#include "app/effects/PanVolume.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Sprite.h"

using qv::app::PadGroups;

namespace {

// Indexed by knob mode, so the order must follow the mode numbers; knownMode() guards the index.
constexpr const char* kPrefix[] = {"Volume_", "Pitch_", "Pan_"};

float signOf(float rate) { return rate < 0 ? -1.0f : 1.0f; }

bool knownMode(int mode) { return mode >= FillAmounter::Volume && mode <= FillAmounter::Pan; }

}  // namespace

float FillAmounter::value() const {
  const float span = max_angle - min_angle;
  return span != 0 ? (_angle - min_angle) / span : 0.0f;
}

void FillAmounter::setValue(float v) {
  if (!(v >= 0)) v = 0;  // also catches NaN, which must not reach a voice
  if (v > 1) v = 1;
  setAngle(min_angle + v * (max_angle - min_angle));
  Notify();
}

void FillAmounter::Notify() {
  if (!OnValueChange.empty()) OnValueChange.invoke(value());
}

void FillAmounter::draw(float n) {
  auto* own = object().getComponent<qv::ui::Sprite>();
  if (own && own->spriteName() == kFillSprite) {
    qv::Object* target = foreground ? foreground : &object();
    if (auto* fill = target->getComponent<qv::ui::Sprite>()) fill->setFillAmount(n);
    return;
  }
  if (object().childCount() == 0) return;
  // The picture's rotation is absolute: take away what the knob's parents turn already.
  float parentTurn = 0;
  for (const qv::Object* p = &object(); p; p = p->parent()) parentTurn += p->transform().localRotation;
  // The sweep is 270 degrees: 0 gives 135, 0.5 gives 0 and 1 gives -135, before the parents' turn
  // comes off.
  object().child(0)->transform().localRotation = (n - 0.5f) * -270.0f - parentTurn;
}

void FillAmounter::setAngle(float a) {
  // The angle itself is passed on, not value(). The formulas in draw() and apply() read it as 0 to
  // 1, so they match value() only for that range.
  draw(a);
  _angle = a;
  apply(a);
}

qv::AudioSource* FillAmounter::currentGroupVoice() const {
  return loops ? PadGroups::currentVoice(*loops) : nullptr;
}

qv::AudioSource* FillAmounter::oneShotVoice() const {
  return fxs ? fxs->getComponent<qv::AudioSource>() : nullptr;
}

void FillAmounter::apply(float a) {
  if (!knownMode(knobtype) || !loops) return;
  auto* settings = runtime().service<qv::Settings>();
  const std::string key = kPrefix[knobtype] + loops->name();
  qv::AudioSource* group = currentGroupVoice();
  qv::AudioSource* shot = oneShotVoice();
  switch (knobtype) {
    case Pan: {
      const float p = (a - 0.5f) * 2;
      // Stored without the group's pan, which is added only for the loop voice. An angle of 0.75
      // stores 0.5; with a group pan of 0.7 the sum 1.2 is held to 1.
      if (settings) settings->setFloat(key, p);
      if (shot) shot->setPanStereo(p);
      if (group) group->setPanStereo(std::clamp(p + PanVolume::levelsOf(runtime(), *loops).pan, -1.0f, 1.0f));
      break;
    }
    case Pitch: {
      // The knob sets how fast the loop plays, not which way: the voice keeps its sign, so a
      // reversed loop stays reversed.
      const float r = a + 0.5f;
      // Angles 0 to 1 give rates 0.5 to 1.5; at 0.25 a voice running at -1.2 goes to -0.75.
      if (settings) settings->setFloat(key, r);
      if (shot) shot->setPitch(signOf(shot->pitch()) * r);
      if (group) group->setPitch(signOf(group->pitch()) * r);
      break;
    }
    default: {
      if (settings) settings->setFloat(key, a);
      // The sound library's first eight presets have louder one-shots than loops.
      const int preset = settings ? settings->getInt("preset", 0) : 0;
      if (shot) shot->setVolume(preset <= 7 ? a * 0.6f : a);
      if (group) group->setVolume(a * PanVolume::levelsOf(runtime(), *loops).volume);
      break;
    }
  }
}

float FillAmounter::storedNumber(int mode, float missing) const {
  auto* settings = runtime().service<qv::Settings>();
  if (!settings || !loops || !knownMode(mode)) return missing;
  const std::string key = kPrefix[mode] + loops->name();
  if (!settings->hasKey(key)) return missing;
  const float stored = settings->getFloat(key, missing);
  return std::isfinite(stored) ? stored : missing;
}

void FillAmounter::applyStored(qv::AudioSource& voice, float tempoRate) const {
  // The knob's own clamps: a stored number out of range plays as the knob would show it.
  const PanVolume::Levels group = loops ? PanVolume::levelsOf(runtime(), *loops) : PanVolume::Levels{};
  voice.setVolume(std::clamp(storedNumber(Volume, 1.0f), 0.0f, 1.0f) * group.volume);
  voice.setPanStereo(std::clamp(std::clamp(storedNumber(Pan, 0.0f), -1.0f, 1.0f) + group.pan, -1.0f, 1.0f));
  // -1 stands for no stored rate: anything not above 0 falls back to the size of tempoRate, while
  // a stored 2 is held to 1.5.
  const float rate = storedNumber(Pitch, -1.0f);
  const float magnitude = rate > 0 ? std::clamp(rate, 0.5f, 1.5f) : std::fabs(tempoRate);
  voice.setPitch(signOf(voice.pitch()) * magnitude);
}

float FillAmounter::storedValue() const {
  // A pad never turned (or a number that is not finite) plays as the app starts it: full
  // volume, rate 1, centred.
  constexpr float kMissing[] = {1.0f, 1.0f, 0.0f};
  if (!knownMode(knobtype)) return value();
  const float s = storedNumber(knobtype, kMissing[knobtype]);
  // The inverse of apply(): a pan of 0.5 gives 0.75, and a rate of 1 gives 0.5.
  switch (knobtype) {
    case Pan:
      return s * 0.5f + 0.5f;
    case Pitch:
      return s - 0.5f;
    default:
      return s;
  }
}

void FillAmounter::onStart() {
  if (!knownMode(knobtype)) {
    setValue(default_value);
    return;
  }
  const float v = storedValue();
  // A double click now returns to the value loaded at start.
  default_value = v;
  setValue(v);
}

void FillAmounter::changeKnob() {
  if (knownMode(knobtype)) {
    setValue(storedValue());
    // From here a double click goes to full volume, rate 1 or centre pan.
    default_value = knobtype == Volume ? 1.0f : 0.5f;
  }
  changeKnobangles();
}

// Skips apply() and Notify(), so settings, voices and listeners are not touched.
void FillAmounter::changeKnobangles() {
  const float n = value();
  draw(n);
  _angle = n;
}

void FillAmounter::onDrag(qv::Vec2 delta) { setValue(value() + delta.y * drag_amount); }

void FillAmounter::onDoubleClick() { setValue(default_value); }

void FillAmounter::onWheel(float notches) { setValue(value() + notches * wheel_amount); }
