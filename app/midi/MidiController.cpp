/*
 * Runs MIDI input and pad lights from one frame hook. Each frame looks for a touch to learn,
 * drains the queued messages, passes each through handle(), and then sends the lights, so these
 * already reflect the presses just made. handle() tries the piano's channel first, then an armed
 * learn step, then the map. The rest of the app is reached through the hook table, and each hook
 * is tested before use.
 */
#include "app/midi/MidiController.h"

#include <algorithm>

#include "app/midi/MidiHooks.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/midi/MidiPorts.h"
#include "platform/storage/Settings.h"
#include "platform/ui/UiRoot.h"

namespace qv::app::midimap {
namespace {

using qv::midi::MidiMessage;

std::string describe(const Binding& b) {
  std::string s = b.source == Source::Note ? "note " : "CC ";
  s += std::to_string(b.number);
  s += b.channel < 0 ? " (any channel)" : " (channel " + std::to_string(b.channel + 1) + ")";
  return s;
}

}  // namespace

void MidiController::onCreate() {
  inbox_.reserve(qv::midi::MidiQueue::kDefaultCapacity * 2);
  // Without settings there is no file: the default map is used and learned bindings are not saved.
  if (auto* settings = runtime().service<qv::Settings>()) {
    file_ = std::make_unique<MidiMapFile>(MidiMapFile::in(settings->file().parent_path()));
    map_ = file_->load();
  } else {
    map_ = MidiMap::defaults();
  }
}

qv::midi::MidiPorts* MidiController::ports() const { return runtime().service<qv::midi::MidiPorts>(); }

void MidiController::onFrame() {
  qv::midi::MidiPorts* p = ports();
  // Touches are watched before the port check, so a control can be armed while no port is open. A
  // touch and a message of the same frame can also form a binding.
  if (learning()) watchTouches();
  if (!p || !p->isOpen()) return;
  p->poll(time().realtimeSinceStartup);
  inbox_.clear();
  p->drain(inbox_);
  for (const MidiMessage& m : inbox_) handle(m);
  const uint64_t preset = hooks().presetKey ? hooks().presetKey(runtime()) : 0;
  const double now = time().realtimeSinceStartup;
  bool full = preset != preset_;
  if (p->outputGeneration() != outputGeneration_) {
    // JACK (and ALSA) take a new connection into use a little after it is made, so what is
    // sent at once may be lost: the whole state goes out again half a second later.
    full = true;
    // Another output change before this time passes moves the repeat back by the full delay.
    refreshAgainAt_ = now + kRefreshAgainSeconds;
  } else if (refreshAgainAt_ >= 0 && now >= refreshAgainAt_) {
    full = true;
    refreshAgainAt_ = -1;
  }
  preset_ = preset;
  outputGeneration_ = p->outputGeneration();
  sendLights(full);
}

int MidiController::pianoChannel() const {
  auto* settings = runtime().service<qv::Settings>();
  const int c = settings ? settings->getInt(kPianoChannelKey, kDefaultPianoChannel) : kDefaultPianoChannel;
  // A stored value outside 1..16 counts as the default, not as the nearest channel.
  return c >= 1 && c <= 16 ? c : kDefaultPianoChannel;
}

void MidiController::setPianoChannel(int channel) {
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt(kPianoChannelKey, std::clamp(channel, 1, 16));
}

void MidiController::handle(const MidiMessage& m) {
  ++handled_;
  // Only notes are taken here; control changes on the piano's channel go on to learning and the
  // map.
  if ((m.isNoteOn() || m.isNoteOff()) && m.channel() + 1 == pianoChannel()) {
    if (hooks().pianoNote) hooks().pianoNote(runtime(), m.data1(), m.isNoteOn() ? m.data2() : 0, m.isNoteOn());
    return;
  }
  // While a target is armed every message ends here, even one learnFrom() turns down, so nothing
  // plays by accident.
  if (learn_ == LearnStep::Move) {
    learnFrom(m);
    return;
  }
  const Binding* b = map_.find(m);
  if (!b) return;
  qv::Runtime& rt = runtime();
  if (b->source == Source::Note) {
    if (isContinuous(b->target)) return;
    if (hooks().press) hooks().press(rt, b->target, m.isNoteOn());
    return;
  }
  if (isContinuous(b->target)) {
    if (hooks().setLevel) hooks().setLevel(rt, b->target, float(m.data2()) / 127.0f);
    return;
  }
  // One slot per channel and controller: channel index 2, controller 10 gives 266. The highest is
  // 15 * 128 + 127 = 2047, the last entry.
  const size_t slot = size_t(m.channel() * 128 + m.data1());
  const bool down = m.data2() >= 64;
  // Only a crossing of 64 counts: the values 60, 70, 90, 50 press once at 70 and release once at
  // 50.
  if (controlDown_[slot] == down) return;
  controlDown_[slot] = down;
  if (hooks().press) hooks().press(rt, b->target, down);
}

void MidiController::setLearning(bool on) {
  if (on == learning()) return;
  learn_ = on ? LearnStep::Touch : LearnStep::Off;
  armed_.clear();
  lastTouched_ = nullptr;
  lastXyControl_ = -1;
  qv::log::debug(on ? "MIDI learn on: touch a control, then move one on the device" : "MIDI learn off");
}

void MidiController::watchTouches() {
  auto* ui = qv::ui::UiRoot::find(runtime());
  qv::Object* touched = ui ? ui->events().pressed() : nullptr;
  // Acts only when the pressed object changes, so a finger held down arms its control once. The
  // old pointer is compared, never followed.
  if (touched == lastTouched_) return;
  lastTouched_ = touched;
  if (!touched || !hooks().learnTarget) return;
  std::string target = hooks().learnTarget(*touched);
  if (target.empty()) return;
  armed_ = std::move(target);
  learn_ = LearnStep::Move;
  lastXyControl_ = -1;
}

void MidiController::learnFrom(const MidiMessage& m) {
  const bool control = m.isControlChange();
  if (!control && !m.isNoteOn()) return;  // note offs and other messages arm nothing
  // Continuous targets take a control change; a note cannot set a level.
  if (isContinuous(armed_) && !control) return;
  // The XY pad's second axis takes a control other than the first one's.
  if (armed_ == kXyY && control && m.data1() == lastXyControl_) return;
  // The binding takes the message's own channel, which find() prefers to an any-channel binding
  // for the same number.
  Binding b{control ? Source::Control : Source::Note, m.channel(), m.data1(), armed_};
  map_.bind(b);
  if (file_) file_->save(map_);
  lastLearned_ = armed_;
  qv::log::debug("MIDI learn: " + describe(b) + " now plays " + b.target);
  // After the first axis the step stays at Move with the second axis armed. Its controller number
  // is kept so that further movement of the same knob is not bound to both.
  if (armed_ == kXyX) {
    armed_ = kXyY;
    lastXyControl_ = m.data1();
    return;
  }
  armed_.clear();
  learn_ = LearnStep::Touch;
  // Forgetting the touch lets a control that is still held be armed again on the next frame.
  lastTouched_ = nullptr;
}

void MidiController::sendLights(bool full) {
  if (!hooks().padState) return;
  lightNotes_.clear();
  for (const Binding& b : map_.bindings) {
    if (b.source != Source::Note || isContinuous(b.target)) continue;
    const PadState s = hooks().padState(runtime(), b.target);
    if (s.colour < 0) continue;
    // A binding for any channel has no channel to answer on, so its light goes out on the first
    // one.
    lightNotes_.push_back({b.channel < 0 ? 0 : b.channel, b.number, map_.velocity(s.colour, s.light)});
  }
  outbox_.clear();
  lights_.update(lightNotes_, full, outbox_);
  // Not tested for null: onFrame() calls this only after finding the service open.
  qv::midi::MidiPorts* p = ports();
  for (const MidiMessage& m : outbox_) p->send(m);
  lightsSent_ += outbox_.size();
}

}  // namespace qv::app::midimap
