/*
 * Plays the grid's part through RtMidi's JACK clients. Messages arrive in a callback that appends
 * them under the mutex, and the test's queries take the same mutex. Outgoing messages use the
 * virtual port until connectTo() sets up a link of its own.
 */
#include "tests/platform/midi/TestDevice.h"

#include <algorithm>

namespace qv::test {

TestDevice::TestDevice(const std::string& name) {
  out_ = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, name);
  out_->openVirtualPort(name);
  in_ = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, name);
  // Set before the port opens, so that the first message already goes to the callback and not to
  // RtMidi's own queue.
  in_->setCallback(onMessage, this);
  in_->openVirtualPort(name);
}

void TestDevice::onMessage(double, std::vector<unsigned char>* m, void* self) {
  auto* d = static_cast<TestDevice*>(self);
  // Longer messages, such as system exclusive ones, are dropped before the copy into the short
  // message.
  if (m->empty() || m->size() > 3) return;
  midi::MidiMessage msg;
  msg.size = uint8_t(m->size());
  std::copy(m->begin(), m->end(), msg.bytes.begin());
  std::lock_guard lock(d->mutex_);
  d->received_.push_back(msg);
}

std::vector<midi::MidiMessage> TestDevice::received() {
  std::lock_guard lock(mutex_);
  return received_;
}

int TestDevice::lastVelocity(int note) {
  std::lock_guard lock(mutex_);
  // Searched from the newest back, so the first match is the latest; note-offs (0x80) count too.
  for (auto it = received_.rbegin(); it != received_.rend(); ++it)
    if ((it->status() == 0x90 || it->status() == 0x80) && it->data1() == note) return it->data2();
  return -1;
}

void TestDevice::connectTo(const std::string& portName) {
  link_ = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "GridLink");
  for (unsigned i = 0; i < link_->getPortCount(); ++i) {
    if (link_->getPortName(i) == portName) {
      link_->openPort(i, "link");
      return;
    }
  }
}

}  // namespace qv::test
