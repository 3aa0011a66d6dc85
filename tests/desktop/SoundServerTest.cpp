// The app's sound through a real desktop sound server: a private PulseAudio daemon with a null
// sink, the app's window under Xvfb on SDL's pulse driver, and parec recording the sink's
// monitor. A scripted key press on the first beat pad must arrive as the beat, and the time
// from the key to its first loud sample is measured on one clock (the test's steady clock):
// the app logs the scripted event as it plays it, the recorder's samples are dated by when
// they reached the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/desktop/ChildProcess.h"
#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using Clock = ChildProcess::Clock;
using std::chrono::duration;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kRate = 44100;
constexpr const char* kSink = "quorvel_test";
// The press comes well after the main scene is up (it loads at 0.5 s), also on a slow machine.
constexpr double kPressAt = 2.0;
// A sample this far from zero is the beat: the null sink's monitor is digital silence before.
constexpr int kLoud = 1000;  // of 32767, about -30 dBFS

bool onPath(const char* program) {
  return runProgram({"sh", "-c", std::string("command -v ") + program + " >/dev/null"}).exitCode == 0;
}

// A PulseAudio daemon of the test's own: runtime, state and config in a temporary folder, no
// system configuration (-n), a null sink and one native-protocol socket that needs no cookie.
class PrivateSoundServer {
 public:
  explicit PrivateSoundServer(const fs::path& dir) : dir_(dir), socket_(dir / "native") {
    fs::create_directories(dir / "runtime" / "pulse");
    fs::create_directories(dir / "state");
    fs::create_directories(dir / "config");
    daemon_.emplace(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no", "--system=no",
                                 "--exit-idle-time=60", "--realtime=no", "--high-priority=no",
                                 "--log-target=stderr", "--log-level=notice",
                                 std::string("--load=module-null-sink sink_name=") + kSink +
                                     " rate=" + std::to_string(kRate) + " channels=2",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_.string()},
        env());
  }

  // For the daemon and every client: nothing outside the temporary folder, no autospawn of
  // another daemon when this one is not up yet.
  std::vector<std::string> env() const {
    return {"HOME=" + dir_.string(),
            "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "PULSE_RUNTIME_PATH=" + (dir_ / "runtime" / "pulse").string(),
            "PULSE_STATE_PATH=" + (dir_ / "state").string(),
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "PULSE_SERVER=unix:" + socket_.string(),
            "PULSE_SINK=" + std::string(kSink)};
  }

  // Polls until the server answers (bounded): it is ready as soon as the socket takes a client.
  bool waitUntilReady(Clock::duration timeout, std::string& why) {
    const auto until = Clock::now() + timeout;
    while (Clock::now() < until) {
      if (!daemon_->started() || daemon_->wait(milliseconds(0))) {
        daemon_->stop();  // reads what it said to the end
        why = "pulseaudio did not start: " + daemon_->startError() + daemon_->output();
        return false;
      }
      if (fs::exists(socket_)) {
        ProgramResult info = runProgram({"pactl", "--server=unix:" + socket_.string(), "info"});
        if (info.exitCode == 0) return true;
        why = info.output;
      }
      std::this_thread::sleep_for(milliseconds(50));
    }
    why = "pulseaudio did not answer within the time allowed: " + why + daemon_->output();
    return false;
  }

  std::string log() const { return daemon_->output(); }

 private:
  fs::path dir_;
  fs::path socket_;
  std::optional<ChildProcess> daemon_;
};

// The recorder's samples with the time each reached the test: a sample cannot arrive before
// the server has put it out, so arrival times are honest upper bounds on when it sounded.
struct Recording {
  std::vector<int16_t> samples;  // interleaved stereo
  std::vector<Clock::time_point> arrived;  // per frame

  std::size_t frames() const { return arrived.size(); }
  int peak(std::size_t frame) const {
    return std::max(std::abs(int(samples[2 * frame])), std::abs(int(samples[2 * frame + 1])));
  }
};

Recording decode(const std::vector<ChildProcess::Chunk>& chunks) {
  Recording r;
  std::string bytes;
  for (const auto& c : chunks) {
    bytes += c.bytes;
    r.arrived.resize(bytes.size() / 4, c.arrived);
  }
  r.samples.resize(r.frames() * 2);
  std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * 2);
  return r;
}

TEST(SoundServer, AScriptedBeatPadReachesPulseAudioAndTheLatencyIsMeasured) {
  for (const char* program : {"pulseaudio", "pactl", "parec", "xvfb-run"}) {
    if (!onPath(program)) GTEST_SKIP() << program << " is not installed (scripts/setup installs it)";
  }
  TempDir dir;
  PrivateSoundServer server(dir.path() / "pulse");
  std::string why;
  if (!server.waitUntilReady(seconds(10), why)) GTEST_SKIP() << "no private sound server here: " << why;

  // Bounded by `timeout` as well: a recorder left behind would keep the daemon from idling out.
  ChildProcess recorder({"timeout", "300", "parec", "--device=" + std::string(kSink) + ".monitor", "--format=s16le",
                         "--rate=" + std::to_string(kRate), "--channels=2", "--latency-msec=10", "--raw"},
                        server.env());
  ASSERT_TRUE(recorder.started()) << recorder.startError();

  auto script = dir.path() / "beat.txt";
  char lines[128];
  std::snprintf(lines, sizeof lines, "# the first beat pad, by its key\n%.1f key 1 down\n%.1f key 1 up\n", kPressAt,
                kPressAt + 0.1);
  std::ofstream(script) << lines;
  std::vector<std::string> appEnv = server.env();
  appEnv.insert(appEnv.end(), {"SDL_AUDIODRIVER=pulse", "SDL_RENDER_DRIVER=software",
                               // See WindowTest: SDL and the X libraries keep a few blocks to the end.
                               "ASAN_OPTIONS=detect_leaks=0"});
  ChildProcess app({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset", quorvelPath(), "--seconds",
                    std::to_string(kPressAt + 1.5), "--script", script.string(), "--data-dir",
                    (dir.path() / "data").string()},
                   appEnv, true);
  ASSERT_TRUE(app.started()) << app.startError();
  // Bounded: the run is a few seconds; a slow start under the sanitizers gets plenty of room.
  std::optional<int> code = app.wait(seconds(90));
  app.stop();
  recorder.stop();
  ASSERT_TRUE(code.has_value()) << "the app did not quit\n" << app.output();
  ASSERT_EQ(*code, 0) << app.output();

  const std::string out = app.output();
  ASSERT_NE(out.find("Audio: "), std::string::npos) << out;
  EXPECT_EQ(out.find("using the null device"), std::string::npos) << "SDL did not open the pulse driver\n" << out;
  std::optional<Clock::time_point> pressed = app.arrivalOf("script line 2 played at");
  ASSERT_TRUE(pressed.has_value()) << "the app did not log the scripted press\n" << out;

  Recording rec = decode(recorder.chunks());
  ASSERT_GT(rec.frames(), std::size_t(kRate)) << "the recorder got too little\n" << recorder.output().substr(0, 400);
  int loudBefore = 0;
  std::optional<std::size_t> firstLoud;
  for (std::size_t f = 0; f < rec.frames() && !firstLoud; ++f) {
    if (rec.peak(f) <= kLoud) continue;
    if (rec.arrived[f] < *pressed) {
      ++loudBefore;
    } else {
      firstLoud = f;
    }
  }
  EXPECT_EQ(loudBefore, 0) << "sound before the press\n" << out;
  ASSERT_TRUE(firstLoud.has_value()) << "the beat never reached the sound server\n" << out;
  double energy = 0;
  const std::size_t end = std::min(rec.frames(), *firstLoud + kRate / 2);
  for (std::size_t f = *firstLoud; f < end; ++f) {
    const double l = rec.samples[2 * f] / 32768.0, r = rec.samples[2 * f + 1] / 32768.0;
    energy += l * l + r * r;
  }
  const double rms = std::sqrt(energy / (2.0 * double(std::max<std::size_t>(end - *firstLoud, 1))));
  EXPECT_GT(rms, 0.02) << "the opening half second of the beat is too quiet";

  // The arrival of the first loud sample is the honest figure: it cannot have reached the
  // test before the server's sink put it out. The samples after it in the same read may have
  // been put out later; taking their length off gives the lower bound.
  std::size_t after = 0;
  while (*firstLoud + after + 1 < rec.frames() && rec.arrived[*firstLoud + after + 1] == rec.arrived[*firstLoud]) {
    ++after;
  }
  const double latencyMs = duration<double, std::milli>(rec.arrived[*firstLoud] - *pressed).count();
  std::printf("key-to-sound through PulseAudio: the first loud sample reached the recorder %.1f ms after the "
              "scripted key (%.1f ms without the rest of its read); beat RMS %.3f over 0.5 s\n",
              latencyMs, latencyMs - 1000.0 * double(after) / kRate, rms);
  RecordProperty("key_to_sound_ms", std::to_string(latencyMs));
  // Generous on purpose: the figure is for the report; the test checks that the sound comes
  // with the press, not how fast a loaded machine is.
  EXPECT_LT(latencyMs, 1000.0);
}

}  // namespace
}  // namespace qv::test
