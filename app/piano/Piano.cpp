/*
 * Turns presses from the pointer, the computer keyboard and MIDI into note-ons and note-offs on
 * one shared sampler. Each frame takes over a changed preset sound, then the panel's open or
 * closed state, then the computer keys, and last advances the sampler and colours the key faces by
 * what it holds. The pointer and each computer key remember the note they started, so a release
 * still finds it after an octave change.
 */
#include "app/piano/Piano.h"

#include <algorithm>

#include "app/piano/PianoHooks.h"
#include "app/piano/PianoKey.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/Collider.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv::app::piano {

using qv::Key;

// The position is the semitone above the lowest C: with lowest_ at 48, Q at index 12 plays 60.
const std::array<Key, Piano::kKeys> Piano::kTrackerKeys = {
    Key::Z, Key::S, Key::X, Key::D, Key::C, Key::V, Key::G, Key::B, Key::H, Key::N, Key::J, Key::M,
    Key::Q, Key::Alpha2, Key::W, Key::Alpha3, Key::E, Key::R, Key::Alpha5, Key::T, Key::Alpha6, Key::Y, Key::Alpha7, Key::U};

void Piano::onStart() {
  // The array starts as zeros, and 0 is a valid note: without this fill playComputerKeys() would
  // take each key as already held and ignore its press.
  keyNotes_.fill(-1);
  sampler_.attach(voices);
  showKeys();
}

void Piano::onDisable() {
  // A view that goes away gives the keys back and lets its notes go.
  if (open_) {
    // Cleared so that followOpen() sees a change and suspends the keys again if the view comes
    // back open.
    open_ = false;
    for (Key k : kTrackerKeys) runtime().input().setKeySuspended(k, false);
  }
  releaseLocal();
}

bool Piano::open() const {
  const auto* panel = object().getComponent<qv::ui::Panel>();
  return panel ? panel->alpha() > 0 : true;
}

void Piano::setLowest(int c) {
  c = std::clamp(c, kLowestC, kHighestC);
  // Rounds down to a C: 50 is 26 above kLowestC, 26 % 12 is 2, so 48 remains. Clamping first keeps
  // the remainder from going negative.
  c -= (c - kLowestC) % 12;
  if (c == lowest_) return;
  // Held notes keep sounding as they were pressed; their releases find them by note.
  lowest_ = c;
  showKeys();
}

// The upper name is the C just past the last key: from 48 the keys end at 71, but the text names
// 72.
std::string Piano::rangeText() const { return noteName(lowest_) + "\xE2\x80\x93" + noteName(lowest_ + kKeys); }

void Piano::showKeys() {
  for (PianoKey* k : keys) {
    if (k) k->object().setName("PianoKey" + std::to_string(lowest_ + k->index));
  }
  if (range) range->setText(rangeText());
  refreshMarks();
}

Piano::Mark Piano::mark(int note) const {
  if (!scale_ || !scale_->contains(note)) return Mark::None;
  return scale_->isRoot(note) ? Mark::Root : Mark::Scale;
}

void Piano::refreshMarks() {
  for (PianoKey* k : keys) {
    if (!k || !k->mark) continue;
    const Mark m = mark(lowest_ + k->index);
    qv::Color c = markColour;
    c.a = m == Mark::Root ? 1.0f : m == Mark::Scale ? 0.35f : 0.0f;
    k->mark->setColor(c);
  }
}

void Piano::followSound() {
  Hooks& h = hooks();
  const uint64_t id = h.soundId ? h.soundId(runtime()) : 0;
  // soundId_ starts with all bits set, so an id of 0 still counts as a change on the first frame
  // and the no-keys line gets its state.
  if (id == soundId_) return;
  soundId_ = id;
  Sound s = h.sound ? h.sound(runtime()) : Sound{};
  sampler_.setSamples(std::move(s.clips), std::move(s.roots));
  scale_ = parseScale(s.key);
  refreshMarks();
  if (auto* line = noKeysLine ? noKeysLine->getComponent<qv::ui::Widget>() : nullptr)
    line->setAlpha(sampler_.hasSamples() ? 0.0f : 1.0f);
  // Notes held under the old sound are forgotten, so their later releases send nothing, and a
  // pointer still down must press again before it glides.
  pointerNote_ = -1;
  pointerDown_ = false;
  keyNotes_.fill(-1);
}

void Piano::releaseLocal() {
  if (pointerNote_ >= 0) sampler_.noteOff(pointerNote_);
  pointerNote_ = -1;
  pointerDown_ = false;
  for (int& n : keyNotes_) {
    if (n >= 0) sampler_.noteOff(n);
    n = -1;
  }
}

void Piano::followOpen() {
  const bool now = open();
  if (now == open_) return;
  open_ = now;
  qv::Input& in = runtime().input();
  for (Key k : kTrackerKeys) in.setKeySuspended(k, open_);
  // Closing lets go of what the screen and the computer keys hold; MIDI notes play on.
  if (!open_) releaseLocal();
}

void Piano::playComputerKeys() {
  if (!open_) return;
  const qv::Input& in = runtime().input();
  for (size_t i = 0; i < kTrackerKeys.size(); ++i) {
    const Key k = kTrackerKeys[i];
    if (in.keyDown(k) && keyNotes_[i] < 0) {
      keyNotes_[i] = lowest_ + static_cast<int>(i);
      sampler_.noteOn(keyNotes_[i], kTouchVelocity);
    }
    // After the press, so a key that goes down and up within one frame still sounds and ends.
    if (in.keyUp(k) && keyNotes_[i] >= 0) {
      // Releases the stored note, not lowest_ + i: Z pressed at 48 still ends 48 after an octave
      // up.
      sampler_.noteOff(keyNotes_[i]);
      keyNotes_[i] = -1;
    }
  }
}

void Piano::onFrame() {
  followSound();
  followOpen();
  playComputerKeys();
  Hooks& h = hooks();
  const float rate = h.tempoRate ? h.tempoRate(runtime()) : 1.0f;
  const int group = h.outputGroup ? h.outputGroup(runtime()) : 0;
  // After a stall of 2 s the sampler advances by only 0.1 s.
  sampler_.update(std::min(runtime().time().unscaledDeltaTime, 0.1f), rate, group);
  for (PianoKey* k : keys) {
    if (k && k->face) k->face->setColor(sampler_.held(lowest_ + k->index) ? k->down : k->normal);
  }
}

void Piano::pointerDown(PianoKey& key) {
  if (pointerNote_ >= 0) sampler_.noteOff(pointerNote_);
  pointerDown_ = true;
  pointerNote_ = lowest_ + key.index;
  sampler_.noteOn(pointerNote_, kTouchVelocity);
}

PianoKey* Piano::keyUnderPointer() const {
  auto* ui = qv::ui::UiRoot::find(const_cast<Piano*>(this)->runtime());
  if (!ui) return nullptr;
  const qv::Vec2 p = ui->events().pointerWorld();
  // Black keys lie over the white ones: they are asked first.
  for (bool black : {true, false}) {
    for (PianoKey* k : keys) {
      if (!k || k->black != black) continue;
      const auto* area = k->object().getComponent<qv::ui::Collider>();
      if (area && area->containsWorld(p)) return k;
    }
  }
  return nullptr;
}

void Piano::pointerMoved() {
  if (!pointerDown_) return;
  PianoKey* k = keyUnderPointer();
  const int note = k ? lowest_ + k->index : -1;
  // Moving within one key does not strike it again.
  if (note == pointerNote_) return;
  if (pointerNote_ >= 0) sampler_.noteOff(pointerNote_);
  // Off the keys the glide rests until it comes back onto one.
  pointerNote_ = note;
  if (note >= 0) sampler_.noteOn(note, kTouchVelocity);
}

void Piano::pointerUp() {
  if (pointerNote_ >= 0) sampler_.noteOff(pointerNote_);
  pointerNote_ = -1;
  pointerDown_ = false;
}

void Piano::midiNote(int note, int velocity, bool on) {
  // In MIDI a note-on with velocity 0 means note-off.
  if (on && velocity > 0) {
    sampler_.noteOn(note, velocity);
  } else {
    sampler_.noteOff(note);
  }
}

}  // namespace qv::app::piano
