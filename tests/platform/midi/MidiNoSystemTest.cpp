// With no MIDI system at all (no ALSA sequencer, no JACK server), in a program of its own so
// that no JACK client of an earlier test is still about in the process.
#include "platform/midi/MidiPorts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace {

using qv::midi::MidiMessage;
using qv::midi::MidiPorts;

TEST(MidiWithoutASystem, OpeningFailsWithOneLogLineAndEveryCallAfterItDoesNothing) {
  if (access("/dev/snd/seq", R_OK | W_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
  const std::string none = "quorvel-no-server-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", none.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  std::vector<std::string> lines;
  const int id = qv::log::addListener([&lines](qv::log::Level, const std::string& m) {
    if (m.find("MIDI") != std::string::npos) lines.push_back(m);
  });
  MidiPorts ports(MidiPorts::Options{.input = "Grid"});
  EXPECT_FALSE(ports.open());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("running without MIDI"), std::string::npos) << lines[0];
  std::vector<MidiMessage> got;
  ports.poll(10);
  ports.refresh();
  ports.drain(got);
  ports.send(MidiMessage::noteOn(0, 1, 1));
  ports.setInput("Other");
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(ports.inputs().empty());
  EXPECT_EQ(lines.size(), 1u);
  qv::log::removeListener(id);
}

}  // namespace
