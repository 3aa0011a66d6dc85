// The app's sound through JACK: a private server with its dummy driver at 48 kHz and 128-frame
// cycles, the app run headless with no --audio (so it must pick JACK by itself), and a JACK
// client of the test's own that records the app's ports; with --jack-connect none the ports
// stay unconnected. A scripted key press on the first
// beat pad must arrive as the beat, and the time from the key's log line to the cycle that
// carries its first loud sample is measured on the test's steady clock.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/desktop/ChildProcess.h"
#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"
#include "tests/platform/midi/JackServer.h"

namespace qv::test {
namespace {

using Clock = ChildProcess::Clock;
using std::chrono::duration;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kRate = 48000;
constexpr int kPeriod = 128;
constexpr double kPressAt = 3.0;
constexpr float kLoud = 0.03f;  // about -30 dBFS; the app's ports carry digital silence before

// Two input ports and a preallocated take: each cycle's samples with the steady-clock time the
// cycle reached this client (the app's ports are upstream, so their buffers are complete then).
class Recorder {
 public:
  explicit Recorder(size_t maxFrames) : left_(maxFrames), right_(maxFrames), stamps_(maxFrames / kPeriod + 1) {}
  ~Recorder() {
    if (client_) jack_client_close(client_);
  }

  bool open() {
    client_ = jack_client_open("recorder", JackNoStartServer, nullptr);
    if (!client_) return false;
    in_[0] = jack_port_register(client_, "in_L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    in_[1] = jack_port_register(client_, "in_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &Recorder::process, this);
    return in_[0] && in_[1] && jack_activate(client_) == 0;
  }
  jack_client_t* client() const { return client_; }

  void startTake() { recording_.store(true); }
  size_t frames() const { return frames_.load(); }
  float peak(size_t f) const { return std::max(std::fabs(left_[f]), std::fabs(right_[f])); }
  Clock::time_point stamp(size_t f) const { return stamps_[f / kPeriod]; }
  float rms(size_t from, size_t count) const {
    double e = 0;
    for (size_t f = from; f < from + count; ++f) e += double(left_[f]) * left_[f] + double(right_[f]) * right_[f];
    return float(std::sqrt(e / (2.0 * double(count))));
  }

 private:
  static int process(jack_nframes_t n, void* self) {
    auto* r = static_cast<Recorder*>(self);
    if (!r->recording_.load() || n != jack_nframes_t(kPeriod)) return 0;
    const size_t at = r->frames_.load();
    if (at + n > r->left_.size()) return 0;
    const auto* l = static_cast<const float*>(jack_port_get_buffer(r->in_[0], n));
    const auto* rr = static_cast<const float*>(jack_port_get_buffer(r->in_[1], n));
    std::copy_n(l, n, r->left_.begin() + long(at));
    std::copy_n(rr, n, r->right_.begin() + long(at));
    r->stamps_[at / kPeriod] = Clock::now();
    r->frames_.store(at + n);
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* in_[2] = {nullptr, nullptr};
  std::vector<float> left_, right_;
  std::vector<Clock::time_point> stamps_;
  std::atomic<bool> recording_{false};
  std::atomic<size_t> frames_{0};
};

bool connected(jack_client_t* client, const char* port, const char* to) {
  jack_port_t* p = jack_port_by_name(client, port);
  return p && jack_port_connected_to(p, to);
}

// One server for the program (see JackServer::shared).
JackServer& server() {
  static JackServer s(kPeriod, kRate);
  return s;
}

TEST(JackOutput, WithAServerRunningTheBeatArrivesOnTheAppsPortsAtTheServersRate) {
  JackServer& server = qv::test::server();
  if (!server.ready()) GTEST_SKIP() << "jackd did not start here (scripts/setup installs jackd2)";
  Recorder rec(size_t(kRate) * 20);
  ASSERT_TRUE(JackServer::retry([&] { return rec.open(); })) << "the recorder did not join the server";

  TempDir dir;
  const auto script = dir.path() / "beat.txt";
  char lines[128];
  std::snprintf(lines, sizeof lines, "# the first beat pad, by its key\n%.1f key 1 down\n%.1f key 1 up\n", kPressAt,
                kPressAt + 0.1);
  std::ofstream(script) << lines;
  ChildProcess app({quorvelPath(), "--headless", "--seconds", std::to_string(kPressAt + 1.5), "--script",
                    script.string(), "--data-dir", (dir.path() / "data").string()},
                   {"JACK_DEFAULT_SERVER=" + server.name(), "JACK_NO_START_SERVER=1"});
  ASSERT_TRUE(app.started()) << app.startError();

  // The app's ports appear when its client opens; connected to the recorder at once, so the
  // take covers everything before the press.
  const bool ports = JackServer::waitFor(
      [&] {
        return jack_connect(rec.client(), "Quorvel:out_L", "recorder:in_L") == 0 &&
               jack_connect(rec.client(), "Quorvel:out_R", "recorder:in_R") == 0;
      },
      [] { std::this_thread::sleep_for(milliseconds(5)); }, 30);
  rec.startTake();
  ASSERT_TRUE(ports) << "the app's ports Quorvel:out_L and out_R never appeared\n" << app.output();
  // Left alone, the app joins the server's playback ports by itself.
  EXPECT_TRUE(JackServer::waitFor(
      [&] {
        return connected(rec.client(), "Quorvel:out_L", "system:playback_1") &&
               connected(rec.client(), "Quorvel:out_R", "system:playback_2");
      },
      [] { std::this_thread::sleep_for(milliseconds(10)); }, 10));

  std::optional<int> code = app.wait(seconds(90));
  app.stop();
  ASSERT_TRUE(code.has_value()) << "the app did not quit\n" << app.output();
  ASSERT_EQ(*code, 0) << app.output();
  const std::string out = app.output();
  EXPECT_NE(out.find("Audio: JACK output (client Quorvel, ports out_L and out_R), 48000 Hz, 128-frame"),
            std::string::npos)
      << out;
  std::optional<Clock::time_point> pressed = app.arrivalOf("script line 2 played at");
  ASSERT_TRUE(pressed.has_value()) << "the app did not log the scripted press\n" << out;

  std::optional<size_t> firstLoud;
  int loudBefore = 0;
  for (size_t f = 0; f < rec.frames() && !firstLoud; ++f) {
    if (rec.peak(f) <= kLoud) continue;
    if (rec.stamp(f) < *pressed) {
      ++loudBefore;
    } else {
      firstLoud = f;
    }
  }
  EXPECT_EQ(loudBefore, 0) << "sound before the press\n" << out;
  ASSERT_TRUE(firstLoud.has_value()) << "the beat never reached the app's ports\n" << out;
  const size_t span = std::min<size_t>(rec.frames() - *firstLoud, kRate / 2);
  EXPECT_GT(rec.rms(*firstLoud, span), 0.02f) << "the opening half second of the beat is too quiet";

  const double latencyMs = duration<double, std::milli>(rec.stamp(*firstLoud) - *pressed).count();
  std::printf("key-to-port through JACK at %d frames, %d Hz: the first loud sample was at the app's port %.2f ms "
              "after the scripted key's log line\n",
              kPeriod, kRate, latencyMs);
  RecordProperty("key_to_port_ms", std::to_string(latencyMs));
  // Generous: the figure is for the report; a loaded machine runs the sanitized app slowly.
  EXPECT_LT(latencyMs, 1000.0);
}

TEST(JackOutput, ConnectNoneLeavesThePortsAlone) {
  JackServer& server = qv::test::server();
  if (!server.ready()) GTEST_SKIP() << "jackd did not start here (scripts/setup installs jackd2)";
  jack_client_t* probe = nullptr;
  ASSERT_TRUE(JackServer::retry([&] { return (probe = jack_client_open("probe", JackNoStartServer, nullptr)); }));
  TempDir dir;
  ChildProcess app({quorvelPath(), "--headless", "--seconds", "2", "--audio", "jack", "--jack-connect", "none",
                    "--data-dir", (dir.path() / "data").string()},
                   {"JACK_DEFAULT_SERVER=" + server.name(), "JACK_NO_START_SERVER=1"});
  ASSERT_TRUE(app.started()) << app.startError();
  const bool up = JackServer::waitFor([&] { return jack_port_by_name(probe, "Quorvel:out_R") != nullptr; },
                                      [] { std::this_thread::sleep_for(milliseconds(5)); }, 30);
  // Connections are made right after the ports appear: a while later there must be none.
  std::this_thread::sleep_for(milliseconds(500));
  int connections = 0;
  for (const char* port : {"Quorvel:out_L", "Quorvel:out_R"}) {
    if (jack_port_t* p = jack_port_by_name(probe, port)) connections += jack_port_connected(p);
  }
  std::optional<int> code = app.wait(seconds(60));
  app.stop();
  jack_client_close(probe);
  ASSERT_TRUE(up) << "the app's ports never appeared\n" << app.output();
  EXPECT_EQ(connections, 0) << app.output();
  EXPECT_EQ(code, std::optional<int>(0)) << app.output();
}

TEST(JackOutput, AskingForJackWithoutAServerSaysSoAndRunsOn) {
  TempDir data;
  // A server name nobody runs.
  auto r = runProgram({quorvelPath(), "--headless", "--seconds", "0.5", "--audio", "jack", "--data-dir",
                       data.path().string()},
                      {"JACK_DEFAULT_SERVER=quorvel-none-" + std::to_string(::getpid()), "JACK_NO_START_SERVER=1"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Audio: --audio jack: no JACK server running; trying SDL"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace qv::test
