/*
 * Carries slider and knob changes to the audio sources of one pad group. The digits in a control's
 * name pick a list in `objs`, and applyToGroup writes the level to the voices behind that list.
 * UpdateVolume writes the slider levels again to group voices alone, while Reset mostly moves the
 * controls and lets their change handlers do the writing.
 */
#include "app/effects/PanVolume.h"

#include <charconv>
#include <cstdint>

#include "app/effects/PadGroups.h"
#include "app/effects/UIKnob.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Widget.h"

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

int PanVolume::groupIndex(const std::string& name) {
  if (name.size() < 2) return -1;
  // The whole rest of the name must be the number: "S3" gives 3, while "S3b" stops before the end,
  // "S7" is past the last group and "S99999" overflows int16_t, so each of those gives -1.
  int16_t index = -1;
  const char* first = name.data() + 1;
  const char* last = name.data() + name.size();
  auto [end, error] = std::from_chars(first, last, index);
  if (error != std::errc{} || end != last || index < 0 || index >= kGroups) return -1;
  return index;
}

int PanVolume::indexOf(const qv::Object& control) {
  const int index = groupIndex(control.name());
  if (index < 0 && warned_.insert(control.name()).second) {
    qv::log::warning("PanVolume: \"" + control.name() + "\" carries no group index 0.." +
                     std::to_string(kGroups - 1) + " after its first letter; it changes nothing");
  }
  return index;
}

// Changes made earlier than this still set the levels; only the tint is held back.
bool PanVolume::touchedAfterSetUp() const { return runtime().time().unscaledTime > 0.4; }

void PanVolume::applyToGroup(int index, Level what, float amount) {
  auto set = [what, amount](qv::AudioSource* voice) {
    if (!voice) return;
    what == Level::Volume ? voice->setVolume(amount) : voice->setPanStereo(amount);
  };
  // The index is checked against kGroups and not against the vector's size, so `objs` must keep at
  // least kGroups lists.
  for (qv::Object* o : objs[static_cast<size_t>(index)]) {
    if (!o) continue;
    // Pads of one group share its voice, so only the current pad leads to it; for the others
    // currentVoice gives nullptr, which `set` ignores.
    if (ownSoundPad(*o) || !PadGroups::hasGroup(*o)) {
      set(o->getComponent<qv::AudioSource>());
    } else {
      set(PadGroups::currentVoice(*o));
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
  // Maps the knob's 0..1 to a pan of -1..1: 0.5 becomes 0, the centre, and 0.75 becomes 0.5.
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
      if (qv::AudioSource* voice = PadGroups::currentVoice(*o)) voice->setVolume(s->value());
    }
  }
}

void PanVolume::Reset() {
  for (qv::Object* control : runtime().findWithTag("KrutilkaSlider")) {
    auto* s = control->getComponent<qv::ui::Slider>();
    if (!s) continue;
    // The writes notify like a user's change, so the voices get full volume and the centre;
    // the colours go back to white after that.
    // A slider already at 1 runs no change handler, yet a knob may have turned its voice down
    // since: it gets full volume all the same.
    if (s->value() == 1) {
      if (const int index = indexOf(*control); index >= 0) applyToGroup(index, Level::Volume, 1);
    } else {
      s->setValue(1);
    }
    tintSlider(*s, kUntouched);
    if (UIKnob* knob = panKnobOf(*control)) {
      // UIKnob::setValue runs OnValueChange even when the value stays the same, so the knob needs
      // no special case like the slider's at 1.
      knob->setValue(0.5f);
      tint(knob->foreground, kUntouched);
    }
  }
}
