// The MIDI ports on a JACK server of the test's own (dummy driver), and with no MIDI system.
#include "platform/midi/MidiPorts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/log/Log.h"
#include "tests/platform/midi/JackServer.h"
#include "tests/platform/midi/TestDevice.h"

namespace {

using qv::midi::MidiMessage;
using qv::midi::MidiPorts;
using qv::test::JackServer;
using qv::test::TestDevice;

// The log lines that mention MIDI, collected from any thread.
class MidiLog {
 public:
  MidiLog() {
    id_ = qv::log::addListener([this](qv::log::Level, const std::string& m) {
      if (m.find("MIDI") == std::string::npos) return;
      std::lock_guard lock(mutex_);
      lines_.push_back(m);
    });
  }
  ~MidiLog() { qv::log::removeListener(id_); }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  size_t count(const std::string& fragment) {
    size_t n = 0;
    for (const auto& l : lines())
      if (l.find(fragment) != std::string::npos) ++n;
    return n;
  }

 private:
  int id_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

MidiPorts::Options jackOnly(std::string in = "", std::string out = "") {
  MidiPorts::Options o;
  o.backends = {MidiPorts::Backend::Jack};
  o.input = std::move(in);
  o.output = std::move(out);
  return o;
}

// The app's virtual input as the test device sees it: "<our client>:Quorvel".
std::string virtualInputName() {
  RtMidiOut lister(RtMidi::UNIX_JACK, "Lister");
  for (unsigned i = 0; i < lister.getPortCount(); ++i) {
    const std::string n = lister.getPortName(i);
    if (n.rfind("Quorvel", 0) == 0 && n.size() > 8 && n.compare(n.size() - 8, 8, ":Quorvel") == 0) return n;
  }
  return "";
}

class MidiOverJack : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(JackServer::shared().ready()) << "jackd (dummy driver) did not start"; }
};

TEST_F(MidiOverJack, ABurstOf1000NotesReachesTheMainThreadWholeAndInOrder) {
  MidiPorts ports(jackOnly());
  ASSERT_TRUE(JackServer::retry([&] { return ports.open(); }));
  EXPECT_EQ(ports.backendName(), "JACK");
  TestDevice grid;
  const std::string port = virtualInputName();
  ASSERT_FALSE(port.empty());
  grid.connectTo(port);
  // A new connection carries messages only once the server runs it: until one probe (on
  // channel 16) is through, they may be lost.
  const MidiMessage probe = MidiMessage::noteOn(15, 0, 1);
  std::vector<MidiMessage> got;
  ASSERT_TRUE(JackServer::waitFor([&] { return !got.empty(); }, [&] {
    grid.send(probe);
    pause();
    ports.drain(got);
  }));
  // Probes still in flight arrive before the burst and are left out.
  auto drainNotes = [&] {
    std::vector<MidiMessage> in;
    ports.drain(in);
    for (const auto& m : in)
      if (m.channel() != 15) got.push_back(m);
  };
  got.clear();

  std::vector<MidiMessage> sent;
  for (int i = 0; i < 1000; ++i) sent.push_back(MidiMessage::noteOn(0, i % 128, 1 + i / 128));
  for (const auto& m : sent) grid.send(m);
  ASSERT_TRUE(JackServer::waitFor([&] { return got.size() >= sent.size(); }, [&] {
    drainNotes();
    pause();
  })) << "only " << got.size() << " of 1000 arrived";
  EXPECT_EQ(got, sent);
  EXPECT_EQ(ports.dropped(), 0u);
}

TEST_F(MidiOverJack, APortChosenByNameIsConnectedWhenItAppearsAndAgainWhenItComesBack) {
  MidiLog log;
  MidiPorts ports(jackOnly("Grid", "Grid"));
  ASSERT_TRUE(JackServer::retry([&] { return ports.open(); }));
  EXPECT_EQ(log.count("is not there"), 2u);  // input and output, once each
  double now = 0;
  auto poll = [&] {
    ports.poll(now += 1.0);
    pause();
  };

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first appearance" : "back again");
    auto grid = std::make_unique<TestDevice>();
    ASSERT_TRUE(JackServer::waitFor([&] { return !ports.connectedInput().empty() && !ports.connectedOutput().empty(); },
                                    poll));
    EXPECT_EQ(ports.connectedInput(), "Grid:Grid");
    // Both ways work: what the grid plays comes in, what the app sends lights it.
    // Sent again until through: a new connection may lose what comes at once.
    std::vector<MidiMessage> got;
    ASSERT_TRUE(JackServer::waitFor([&] { return !got.empty(); }, [&] {
      grid->send(MidiMessage::noteOn(0, 60, 100));
      pause();
      ports.drain(got);
    }));
    EXPECT_EQ(got.front(), MidiMessage::noteOn(0, 60, 100));
    ASSERT_TRUE(JackServer::waitFor([&] { return grid->lastVelocity(7) == 33 + round; }, [&] {
      ports.send(MidiMessage::noteOn(0, 7, 33 + round));
      pause();
    }));

    grid.reset();  // unplugged
    ASSERT_TRUE(JackServer::waitFor([&] { return ports.connectedInput().empty() && ports.connectedOutput().empty(); },
                                    poll));
  }
  EXPECT_EQ(log.count("input Grid:Grid connected"), 2u);
  EXPECT_EQ(log.count("input Grid:Grid went away"), 2u);
  // The grid's input is its second client: JACK names it "Grid-01".
  EXPECT_EQ(log.count("output Grid-01:Grid connected"), 2u);
  EXPECT_EQ(log.count("output Grid-01:Grid went away"), 2u);
  EXPECT_EQ(log.count("is not there"), 2u);  // only at the start: "went away" says the rest
  // The lists show the ports of others only, never the app's own.
  TestDevice again;
  ports.refresh();
  for (const auto& n : ports.inputs()) EXPECT_EQ(n.rfind("Quorvel", 0), std::string::npos) << n;
  EXPECT_NE(std::find(ports.inputs().begin(), ports.inputs().end(), "Grid:Grid"), ports.inputs().end());
}

}  // namespace
