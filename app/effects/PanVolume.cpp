/*
 * Turns changes of the group sliders and pan knobs into volume and pan on the voices of each
 * group's pads, mixing in a pad's stored levels where the voice is the group's. A change enters
 * through goSlide or goKnob, which read the group index from the control's name and pass it to
 * applyToGroup. In the other direction, levelsOf finds the group that lists a pad and reads its
 * controls' present values, so no copy of a group level is kept here.
 */
#include "app/effects/PanVolume.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "app/effects/PadGroups.h"
#include "app/effects/UIKnob.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Widget.h"

using qv::app::PadGroups;

namespace {

constexpr qv::Color kTouched{0, 1, 1, 1};
constexpr qv::Color kUntouched{1, 1, 1, 1};

void tint(qv::Object* o, qv::Color c) {
  if (auto* w = o ? o->getComponent<qv::ui::Widget>() : nullptr) w->setColor(c);
}

void tintSlider(qv::ui::Slider& s, qv::Color c) {
  if (auto* fg = s.foreground()) fg->setColor(c);
  tint(s.thumb(), c);
}

UIKnob* panKnobOf(qv::Object& slider) {
  return slider.childCount() > 0 ? slider.child(0)->getComponent<UIKnob>() : nullptr;
}

bool ownSoundPad(const qv::Object& o) { return !o.name().empty() && o.name()[0] == 'M'; }

}  // namespace

// The whole rest of the name must be the number: "S3" gives 3, while "S3a" fails because parsing
// stops early, "S7" is out of range and "S40000" overflows the 16-bit integer. The first character
// is not checked.
int PanVolume::groupIndex(const std::string& name) {
  if (name.size() < 2) return -1;
  int16_t index = -1;
  const char* first = name.data() + 1;
  const char* last = name.data() + name.size();
  auto [end, error] = std::from_chars(first, last, index);
  if (error != std::errc{} || end != last || index < 0 || index >= kGroups) return -1;
  return index;
}

int PanVolume::indexOf(const qv::Object& control) {
  const int index = groupIndex(control.name());
  // The insert succeeds only the first time a name is seen, so a dragged control does not repeat
  // the warning on every event.
  if (index < 0 && warned_.insert(control.name()).second) {
    qv::log::warning("PanVolume: \"" + control.name() + "\" carries no group index 0.." +
                     std::to_string(kGroups - 1) + " after its first letter; it changes nothing");
  }
  return index;
}

bool PanVolume::touchedAfterSetUp() const { return runtime().time().unscaledTime > 0.4; }

PanVolume::Levels PanVolume::padLevels(qv::Runtime& runtime, const qv::Object& pad) {
  Levels out;
  auto* settings = runtime.service<qv::Settings>();
  if (!settings) return out;
  auto stored = [&](const std::string& key, float missing, float lo, float hi) {
    if (!settings->hasKey(key)) return missing;
    const float v = settings->getFloat(key, missing);
    // The finite test has to come before the clamp, since a NaN would pass through std::clamp
    // unchanged and reach the voice.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : missing;
  };
  out.volume = stored("Volume_" + pad.name(), 1, 0, 1);
  out.pan = stored("Pan_" + pad.name(), 0, -1, 1);
  return out;
}

// A pad listed in two groups counts as a member of the lower index.
int PanVolume::groupOf(const qv::Object& pad) const {
  for (size_t i = 0; i < objs.size(); ++i) {
    for (const qv::Object* o : objs[i]) {
      if (o == &pad) return static_cast<int>(i);
    }
  }
  return -1;
}

PanVolume* PanVolume::instance_ = nullptr;

void PanVolume::onCreate() {
  if (!instance_) instance_ = this;
}

void PanVolume::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

// Looks the control up in the cache and rebuilds all slots when it is absent or no longer alive.
// When two controls carry the same index, the first one found keeps the slot. A group without a
// control stays null and is searched for again on each call.
PanVolume::Levels PanVolume::groupLevels(int index) const {
  const auto at = static_cast<size_t>(index);
  qv::Object* control = at < controls_.size() ? controls_[at] : nullptr;
  if (!control || !runtime().alive(control)) {
    controls_.assign(kGroups, nullptr);
    for (qv::Object* c : runtime().findWithTag("KrutilkaSlider")) {
      const int i = groupIndex(c->name());
      if (i >= 0 && !controls_[static_cast<size_t>(i)]) controls_[static_cast<size_t>(i)] = c;
    }
    control = at < controls_.size() ? controls_[at] : nullptr;
  }
  Levels out;
  if (!control) return out;
  if (auto* s = control->getComponent<qv::ui::Slider>()) out.volume = s->value();
  if (UIKnob* knob = panKnobOf(*control)) out.pan = knob->value() * 2 - 1;
  return out;
}

PanVolume::Levels PanVolume::levelsOf(qv::Runtime& runtime, const qv::Object& pad) {
  // The remembered instance answers only for its own runtime; another runtime, or none remembered,
  // falls back to a search.
  PanVolume* levels = instance_ && &instance_->runtime() == &runtime ? instance_ : runtime.findComponent<PanVolume>();
  const int index = levels ? levels->groupOf(pad) : -1;
  return index >= 0 ? levels->groupLevels(index) : Levels{};
}

// The index must already be checked as 0..kGroups-1, because it is used on objs directly. Amount
// is a volume or a pan of -1..1, depending on `what`.
void PanVolume::applyToGroup(int index, Level what, float amount) {
  for (qv::Object* o : objs[static_cast<size_t>(index)]) {
    if (!o) continue;
    if (ownSoundPad(*o) || !PadGroups::hasGroup(*o)) {
      if (auto* voice = o->getComponent<qv::AudioSource>())
        what == Level::Volume ? voice->setVolume(amount) : voice->setPanStereo(amount);
      continue;
    }
    qv::AudioSource* voice = PadGroups::currentVoice(*o);
    if (!voice) continue;
    // The group's level acts on top of the current pad's own knob.
    const Levels pad = padLevels(runtime(), *o);
    if (what == Level::Volume) {
      // A slider at 0.5 over a pad stored at 0.8 plays at 0.4.
      voice->setVolume(amount * pad.volume);
    } else {
      // Group pan 0.7 plus pad pan 0.6 makes 1.3, which the clamp holds at 1.
      voice->setPanStereo(std::clamp(amount + pad.pan, -1.0f, 1.0f));
    }
  }
}

void PanVolume::goSlide(qv::ui::Slider& s) {
  if (touchedAfterSetUp()) tintSlider(s, kTouched);
  const int index = indexOf(s.object());
  if (index >= 0) applyToGroup(index, Level::Volume, s.value());
}

void PanVolume::goKnob(UIKnob& k) {
  if (touchedAfterSetUp()) tint(k.foreground, kTouched);
  const int index = indexOf(k.object());
  // Maps the knob's 0..1 to a pan of -1..1, so 0.75 becomes 0.5.
  if (index >= 0) applyToGroup(index, Level::Pan, k.value() * 2 - 1);
}

void PanVolume::UpdateVolume() {
  for (qv::Object* control : runtime().findWithTag("KrutilkaSlider")) {
    auto* s = control->getComponent<qv::ui::Slider>();
    const int index = s ? indexOf(*control) : -1;
    if (index < 0) continue;
    // Own-sound pads keep their levels across a preset change; only the group voices were
    // given new clips.
    for (qv::Object* o : objs[static_cast<size_t>(index)]) {
      if (!o || ownSoundPad(*o) || !PadGroups::hasGroup(*o)) continue;
      if (qv::AudioSource* voice = PadGroups::currentVoice(*o))
        voice->setVolume(s->value() * padLevels(runtime(), *o).volume);
    }
  }
}

void PanVolume::Reset() {
  for (qv::Object* control : runtime().findWithTag("KrutilkaSlider")) {
    auto* s = control->getComponent<qv::ui::Slider>();
    if (!s) continue;
    // The writes notify like a user's change, so the voices get full volume and the centre;
    // the colours go back to white after that.
    // A slider already at 1 runs no change handler: its group voice is put back to its pad
    // knob's level all the same.
    if (s->value() == 1) {
      // Level 1 still leaves the pad's own stored volume in force, because applyToGroup multiplies
      // the two for a group voice.
      if (const int index = indexOf(*control); index >= 0) applyToGroup(index, Level::Volume, 1);
    } else {
      s->setValue(1);
    }
    tintSlider(*s, kUntouched);
    if (UIKnob* knob = panKnobOf(*control)) {
      knob->setValue(0.5f);
      tint(knob->foreground, kUntouched);
    }
  }
}
