/*
 * Compares the wanted lights with the velocities last sent and appends a message where they
 * differ, or for every light on a full refresh; sent_ carries that memory between calls.
 */
#include "app/midi/PadLights.h"

#include <algorithm>

namespace qv::app::midimap {

void PadLights::update(const std::vector<LightNote>& now, bool full, std::vector<qv::midi::MidiMessage>& out) {
  std::array<bool, kSlots> shown{};
  for (const LightNote& l : now) {
    const int slot = (l.channel & 15) * 128 + (l.note & 127);
    const int v = std::clamp(l.velocity, 0, 127);
    shown[size_t(slot)] = true;
    if (!full && sent_[size_t(slot)] == v) continue;
    sent_[size_t(slot)] = v;
    out.push_back(qv::midi::MidiMessage::noteOn(l.channel, l.note, v));
  }
  if (!full) return;
  for (int slot = 0; slot < kSlots; ++slot) {
    // Slots at -1 (never sent) or 0 (already dark) need no message.
    if (shown[size_t(slot)] || sent_[size_t(slot)] <= 0) continue;
    sent_[size_t(slot)] = 0;
    out.push_back(qv::midi::MidiMessage::noteOn(slot / 128, slot % 128, 0));
  }
}

}  // namespace qv::app::midimap
