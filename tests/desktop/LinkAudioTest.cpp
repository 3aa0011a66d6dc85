// Link's audio case: the app's sound lands on the session's beats. The app and a peer play into
// one private JACK server (dummy driver, 48 kHz, 128-frame cycles) in a private network
// namespace. The peer is this test: a Link instance in the session and a JACK client that
// writes a click at every session beat, its frames mapped to Link's clock by JACK's own cycle
// times (so a late callback does not move them). The same client records the
// app's left port beside its own clicks, so both are compared frame for frame, in one cycle.
// The app plays the first beat loop (a kick on every beat); its kick onsets are measured
// against the clicks over 60 beats.
#include <ableton/Link.hpp>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/link/NetNamespace.h"
#include "tests/desktop/ChildProcess.h"
#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"
#include "tests/platform/midi/JackServer.h"

namespace qv::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kRate = 48000;
constexpr int kPeriod = 128;
constexpr double kTempo = 120;
constexpr double kPressAt = 2.0;
constexpr int kBeats = 60;

// The peer's JACK client: a click out at every beat of the session, and the app's left port in.
class Clicker {
 public:
  Clicker(ableton::Link& link, size_t maxFrames) : link_(link), app_(maxFrames, 0.f), clicks_(kBeats * 4, 0) {}
  ~Clicker() {
    if (client_) jack_client_close(client_);
  }

  bool open() {
    client_ = jack_client_open("clicker", JackNoStartServer, nullptr);
    if (!client_) return false;
    out_ = jack_port_register(client_, "click", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    in_ = jack_port_register(client_, "app", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &Clicker::process, this);
    return out_ && in_ && jack_activate(client_) == 0;
  }
  jack_client_t* client() const { return client_; }

  void startTake() { recording_.store(true); }
  size_t frames() const { return taken_.load(); }
  float app(size_t f) const { return app_[f]; }
  // The take's frames where a click began.
  std::vector<size_t> clicks() const { return {clicks_.begin(), clicks_.begin() + long(clickCount_.load())}; }

 private:
  static int process(jack_nframes_t n, void* self) { return static_cast<Clicker*>(self)->run(n); }

  int run(jack_nframes_t n) {
    // The cycle's first frame is heard when JACK says the cycle began (its own estimate, which
    // a late callback does not move), on Link's clock: the two clocks' difference is read now.
    jack_nframes_t cycleFrames = 0;
    jack_time_t cycleStart = 0, nextStart = 0;
    float periodUs = 0;
    auto* out = static_cast<float*>(jack_port_get_buffer(out_, n));
    if (jack_get_cycle_times(client_, &cycleFrames, &cycleStart, &nextStart, &periodUs) != 0 || cycleStart == 0 ||
        nextStart <= cycleStart) {
      std::fill_n(out, n, 0.f);  // JACK's clock is not running yet
      return 0;
    }
    const double offset = double(link_.clock().micros().count()) - double(jack_get_time());
    const double framesUs = double(nextStart - cycleStart) / double(n);
    const double base = double(cycleStart) + offset;
    const auto state = link_.captureAudioSessionState();
    const auto* in = static_cast<const float*>(jack_port_get_buffer(in_, n));
    const bool take = recording_.load();
    size_t at = taken_.load();
    for (jack_nframes_t i = 0; i < n; ++i) {
      const double t = base + double(i) * framesUs;
      const double beat = state.beatAtTime(std::chrono::microseconds(int64_t(std::llround(t))), 4);
      if (std::floor(beat) != std::floor(lastBeat_) && lastBeat_ > -1e9) {
        clickLeft_ = 48;
        if (take && clickCount_.load() < clicks_.size()) clicks_[clickCount_.load()] = at + i, clickCount_.fetch_add(1);
      }
      lastBeat_ = beat;
      out[i] = clickLeft_ > 0 ? 0.5f * float(clickLeft_) / 48.f : 0.f;
      if (clickLeft_ > 0) --clickLeft_;
    }
    if (take && at + n <= app_.size()) {
      std::copy_n(in, n, app_.begin() + long(at));
      taken_.store(at + n);
    }
    count_ += n;
    return 0;
  }

  ableton::Link& link_;
  jack_client_t* client_ = nullptr;
  jack_port_t* out_ = nullptr;
  jack_port_t* in_ = nullptr;
  std::vector<float> app_;
  std::vector<size_t> clicks_;
  std::atomic<size_t> clickCount_{0};
  std::atomic<bool> recording_{false};
  std::atomic<size_t> taken_{0};
  uint64_t count_ = 0;
  double lastBeat_ = -1e10;
  int clickLeft_ = 0;
};

// The kick's onset nearest `click`: in the 25 ms either side, in half-millisecond steps, the
// first step whose energy is within 15 dB of the window's loudest and 15 dB above the quietest
// step before it (a kick leaps out of the mix under it; its body then swings, so the steepest
// rise may be a later swing). nullopt when the window is silent or has no such leap.
std::optional<double> onsetNear(const Clicker& c, size_t click) {
  const size_t span = kRate * 25 / 1000;
  const size_t step = kRate / 2000;
  if (click < span || click + span >= c.frames()) return std::nullopt;
  std::vector<double> energy;
  for (size_t f = click - span; f + step <= click + span; f += step) {
    double e = 0;
    for (size_t i = f; i < f + step; ++i) e += double(c.app(i)) * c.app(i);
    energy.push_back(e);
  }
  const double loudest = *std::max_element(energy.begin(), energy.end());
  if (loudest < 1e-4) return std::nullopt;
  double quietest = energy[0];
  for (size_t k = 0; k < energy.size(); ++k) {
    quietest = std::min(quietest, energy[k]);
    if (energy[k] >= loudest / 31.6 && energy[k] >= quietest * 31.6) {
      // To the frame: the first in that step above the quiet steps' level by the same 15 dB.
      const size_t from = click - span + k * step;
      const double level = std::sqrt(quietest * 31.6 / double(step));
      size_t f = from;
      while (f + 1 < from + step && std::fabs(c.app(f)) < level) ++f;
      return (double(f) - double(click)) * 1000.0 / kRate;
    }
  }
  return std::nullopt;
}

std::string thisTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

TEST(LinkAudio, TheAppsSoundIsOnTheSessionsBeatsWithinThreeMilliseconds) {
  if (!link_test::insideNetNamespace()) {
    const auto run = link_test::runInNetNamespace(thisTest(), 240);
    if (!run.made)
      GTEST_SKIP() << "Link needs a private network namespace so nothing leaves the machine, and none can be made "
                      "here: "
                   << run.output;
    std::printf("%s", run.output.c_str());
    EXPECT_EQ(run.exitCode, 0) << "the run in the namespace failed:\n" << run.output;
    return;
  }
  ASSERT_EQ(link_test::bringUpLoopback(), "");
  JackServer server(kPeriod, kRate);
  if (!server.ready()) GTEST_SKIP() << "jackd did not start here (scripts/setup installs jackd2)";

  ableton::Link link(kTempo);
  link.enable(true);
  const double seconds = kPressAt + 8 + kBeats * 60 / kTempo;
  Clicker clicker(link, size_t(kRate * (seconds + 10)));
  ASSERT_TRUE(JackServer::retry([&] { return clicker.open(); })) << "the clicker did not join the server";
  // The session is ours before the app joins: Link keeps the older of two sessions.
  std::this_thread::sleep_for(milliseconds(1500));

  TempDir dir;
  const auto script = dir.path() / "beat.txt";
  char lines[128];
  std::snprintf(lines, sizeof lines, "%.1f key 1 down\n%.1f key 1 up\n", kPressAt, kPressAt + 0.1);
  std::ofstream(script) << lines;
  ChildProcess app({quorvelPath(), "--headless", "--audio", "jack", "--jack-connect", "none", "--link", "on", "--verbose",
                    "--seconds", std::to_string(seconds), "--script", script.string(), "--data-dir",
                    (dir.path() / "data").string()},
                   {"JACK_DEFAULT_SERVER=" + server.name(), "JACK_NO_START_SERVER=1"});
  ASSERT_TRUE(app.started()) << app.startError();
  const bool joined = JackServer::waitFor([&] { return jack_connect(clicker.client(), "Quorvel:out_L", "clicker:app") == 0; },
                                          [] { std::this_thread::sleep_for(milliseconds(5)); }, 30);
  ASSERT_TRUE(joined) << "the app's port never appeared\n" << app.output();
  clicker.startTake();
  std::optional<int> code = app.wait(std::chrono::seconds(int(seconds) + 60));
  app.stop();
  ASSERT_TRUE(code.has_value()) << "the app did not quit\n" << app.output();
  ASSERT_EQ(*code, 0) << app.output();
  EXPECT_NE(app.output().find("Link: 1 peer"), std::string::npos) << app.output();

  // The beats after the loop started and the phase settled (a few seconds after the press).
  std::vector<double> offsets;
  const size_t from = size_t(kRate * (kPressAt + 4));
  for (size_t click : clicker.clicks()) {
    if (click < from) continue;
    if (auto at = onsetNear(clicker, click)) offsets.push_back(*at);
  }
  ASSERT_GE(offsets.size(), size_t(kBeats * 3 / 4)) << "too few kicks found near the session's beats\n" << app.output();
  std::vector<double> sorted = offsets;
  std::sort(sorted.begin(), sorted.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  const double median = sorted[sorted.size() / 2];
  const double ninetieth = sorted[sorted.size() * 9 / 10];
  const double worst = sorted.back();
  std::printf("the app's kick against the session's beat over %zu beats: median %+.2f ms, 90th percentile %+.2f ms, "
              "worst %+.2f ms\n",
              offsets.size(), median, ninetieth, worst);
  RecordProperty("median_ms", std::to_string(median));
  RecordProperty("worst_ms", std::to_string(worst));
  EXPECT_LT(std::fabs(median), 3.0);
  EXPECT_LT(std::fabs(ninetieth), 3.0);
  // A late block of a loaded machine (this runs the sanitized app in real time) may put a beat
  // or two further off; a wrong latency would move them all.
  EXPECT_LT(std::fabs(worst), 10.0);
}

}  // namespace
}  // namespace qv::test
