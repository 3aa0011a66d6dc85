// One short MIDI message (note, control change, program change, pitch bend...) as plain bytes:
// what the MIDI thread hands the main thread. System exclusive and longer messages are not
// carried. Any thread.
#pragma once

#include <array>
#include <cstdint>

namespace qv::midi {

struct MidiMessage {
  std::array<uint8_t, 3> bytes{};
  uint8_t size = 0;

  uint8_t status() const { return bytes[0] & 0xF0; }
  int channel() const { return bytes[0] & 0x0F; }
  int data1() const { return size > 1 ? bytes[1] : 0; }
  int data2() const { return size > 2 ? bytes[2] : 0; }
  // A note on with velocity 0 is a note off, as running-status devices send it.
  bool isNoteOn() const { return size == 3 && status() == 0x90 && bytes[2] > 0; }
  bool isNoteOff() const { return size == 3 && (status() == 0x80 || (status() == 0x90 && bytes[2] == 0)); }
  bool isControlChange() const { return size == 3 && status() == 0xB0; }

  static MidiMessage make(uint8_t b0, uint8_t b1, uint8_t b2) { return {{b0, b1, b2}, 3}; }
  static MidiMessage noteOn(int channel, int note, int velocity) {
    return make(uint8_t(0x90 | (channel & 0x0F)), uint8_t(note & 0x7F), uint8_t(velocity & 0x7F));
  }
  static MidiMessage noteOff(int channel, int note) {
    return make(uint8_t(0x80 | (channel & 0x0F)), uint8_t(note & 0x7F), 0);
  }
  static MidiMessage controlChange(int channel, int control, int value) {
    return make(uint8_t(0xB0 | (channel & 0x0F)), uint8_t(control & 0x7F), uint8_t(value & 0x7F));
  }

  bool operator==(const MidiMessage&) const = default;
};

}  // namespace qv::midi
