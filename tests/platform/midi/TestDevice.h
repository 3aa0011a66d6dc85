// A stand-in for a hardware grid on the test's JACK server: a client "Grid" with a virtual
// output port (what the grid plays) and a virtual input port (its lights), which collects what
// it receives. Test code: the MIDI thread appends under a lock, the test reads a copy.
#pragma once

#include <RtMidi.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/MidiMessage.h"

namespace qv::test {

class TestDevice {
 public:
  explicit TestDevice(const std::string& name = "Grid");
  // The input goes first: its callback writes into what the other members hold.
  ~TestDevice() { in_.reset(); }

  // Plays through the virtual output, or through the port connectTo() opened.
  void send(const midi::MidiMessage& m) { (link_ ? link_ : out_)->sendMessage(m.bytes.data(), m.size); }
  std::vector<midi::MidiMessage> received();
  // The last velocity received for a note (-1 when none came).
  int lastVelocity(int note);
  // Connects the device's output to a port of another client (its full name).
  void connectTo(const std::string& portName);

 private:
  static void onMessage(double, std::vector<unsigned char>* m, void* self);
  std::unique_ptr<RtMidiOut> out_;
  std::unique_ptr<RtMidiIn> in_;
  std::unique_ptr<RtMidiOut> link_;
  std::mutex mutex_;
  std::vector<midi::MidiMessage> received_;
};

}  // namespace qv::test
