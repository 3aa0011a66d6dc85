// Remembers the velocity last sent to each note of each channel, so that the lights of a grid
// get only what changed; a full refresh (a new output, a preset change) sends everything it is
// asked to show and switches off notes it lit before that are no longer shown. Plain data,
// main thread.
#pragma once

#include <array>
#include <vector>

#include "platform/midi/MidiMessage.h"

namespace qv::app::midimap {

struct LightNote {
  int channel = 0;
  int note = 0;
  int velocity = 0;
};

class PadLights {
 public:
  PadLights() { sent_.fill(-1); }
  // Appends to `out` the note-on messages that bring the device to `now`.
  void update(const std::vector<LightNote>& now, bool full, std::vector<qv::midi::MidiMessage>& out);

 private:
  static constexpr int kSlots = 16 * 128;
  std::array<int, kSlots> sent_;  // -1: never sent
};

}  // namespace qv::app::midimap
