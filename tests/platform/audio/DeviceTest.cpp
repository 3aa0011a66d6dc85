// Real-time backends and the microphone. SDL's audio driver is chosen through environment
// variables before SDL's audio starts, so these tests live in their own binary and each one
// starts SDL's audio afresh.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/NullDevice.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct LogCapture {
  LogCapture() {
    id = log::addListener([this](log::Level, const std::string& m) { lines.push_back(m); });
  }
  ~LogCapture() { log::removeListener(id); }
  int id;
  std::vector<std::string> lines;
};

uint64_t framesAfter(AudioEngine& engine, std::chrono::milliseconds wait) {
  std::this_thread::sleep_for(wait);
  return engine.outputHistory().framesWritten();
}

TEST(NullDevice, PacesBlocksOnTheSteadyClock) {
  AudioEngine engine(AudioEngine::Options{AudioSettings{44100, 256, 2}, AudioDeviceKind::Null});
  ASSERT_TRUE(engine.start());
  EXPECT_EQ(engine.deviceKind(), AudioDeviceKind::Null);
  const uint64_t start = framesAfter(engine, 100ms);
  const auto t0 = std::chrono::steady_clock::now();
  const uint64_t end = framesAfter(engine, 1000ms);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  engine.stop();
  // Within 6 % of real time (SDL's dummy driver runs about 14 % fast at this block size);
  // the slack covers a loaded machine waking the thread late at either end of the window.
  EXPECT_NEAR(double(end - start) / seconds, 44100.0, 44100.0 * 0.06);
}

class CountingListener : public OutputListener {
 public:
  void onAudioOutput_rt(const float*, int frames, int) override { frames_.fetch_add(frames); }
  int64_t frames() const { return frames_.load(); }

 private:
  std::atomic<int64_t> frames_{0};
};

// The main thread works as the app does, frame after frame, while the device's own thread
// renders: voices made, given clips, started (some stamped with a frame ahead), stopped and
// freed, the spectrum read, a listener added and removed. Under ThreadSanitizer every place
// where the two threads meet is checked; everywhere, what was let go is freed in the end.
TEST(NullDevice, TheMainThreadPlaysWhileTheAudioThreadRenders) {
  AudioEngine engine(AudioEngine::Options{AudioSettings{44100, 128, 2}, AudioDeviceKind::Null});
  ASSERT_TRUE(engine.start());
  VoiceTable& vt = engine.voices();
  auto clip = [&](int i) {
    ClipPtr c = i % 2 ? Clip::createCompact("c", 4410, 2, 44100) : Clip::create("c", 4410, 2, 44100);
    std::vector<float> samples(size_t(c->sampleCount()), 0.1f * float(1 + i % 5));
    c->setData(samples, 0);
    return c;
  };
  std::vector<VoiceId> live;
  std::vector<float> bins(256);
  CountingListener tap;
  uint32_t x = 7;
  auto roll = [&](uint32_t n) {
    x = x * 1664525u + 1013904223u;
    return (x >> 8) % n;
  };
  const auto until = std::chrono::steady_clock::now() + 600ms;
  for (int frame = 0; std::chrono::steady_clock::now() < until; ++frame) {
    engine.beginFrame();
    if (frame % 40 == 0) {
      EXPECT_TRUE(engine.addOutputListener(&tap));
    }
    if (frame % 40 == 20) engine.removeOutputListener(&tap);
    for (int k = 0; k < 4; ++k) {
      const uint32_t what = roll(10);
      if (live.size() < 8 || what == 0) {
        VoiceId v = vt.create();
        vt.setClip(v, clip(frame + k));
        vt.setLoop(v, roll(2) == 0);
        live.push_back(v);
        continue;
      }
      const VoiceId v = live[roll(uint32_t(live.size()))];
      // Stamped a few blocks ahead, as launch quantize sends its changes.
      if (roll(3) == 0) engine.setStartFrame(engine.clock() + 128 * (1 + roll(8)));
      switch (what) {
        case 1: case 2: vt.play(v); break;
        case 3: vt.stop(v); break;
        case 4: vt.setClip(v, clip(frame)); break;
        case 5: vt.setVolume(v, 0.5f); break;
        case 6: vt.setTimeSamples(v, vt.timeSamples(live[0])); break;
        default:
          vt.destroy(v);
          live.erase(std::find(live.begin(), live.end(), v));
          break;
      }
      engine.setStartFrame(0);
    }
    EXPECT_TRUE(engine.spectrum(bins, frame % 2));
    engine.endFrame();
    std::this_thread::sleep_for(2ms);
  }
  engine.removeOutputListener(&tap);
  for (VoiceId v : live) vt.destroy(v);
  for (int i = 0; i < 100 && engine.retiredCount() > 0; ++i) {
    engine.beginFrame();
    engine.endFrame();
    std::this_thread::sleep_for(5ms);
  }
  engine.stop();
  EXPECT_EQ(engine.retiredCount(), 0u);
  EXPECT_EQ(vt.liveCount(), 0);
  EXPECT_GT(tap.frames(), 0);
}

TEST(Devices, AutoFallsBackToTheNullDeviceWithOneLogLine) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // what opens on a machine with no sound card
  LogCapture log;
  {
    AudioEngine engine(AudioEngine::Options{AudioSettings{}, AudioDeviceKind::Auto});
    ASSERT_TRUE(engine.start());
    EXPECT_EQ(engine.deviceKind(), AudioDeviceKind::Null);
    EXPECT_GT(framesAfter(engine, 100ms), 0u);
  }
  ::unsetenv("SDL_AUDIODRIVER");
  int mentions = 0;
  for (const std::string& line : log.lines) mentions += line.find("null device") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

TEST(Devices, SdlOutputRendersThroughSdlsCallback) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioEngine engine(AudioEngine::Options{AudioSettings{48000, 512, 2}, AudioDeviceKind::Sdl});
  ASSERT_TRUE(engine.start());
  EXPECT_EQ(engine.deviceKind(), AudioDeviceKind::Sdl);
  EXPECT_GT(framesAfter(engine, 300ms), 4800u);
  engine.stop();
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST(Microphone, NoDeviceGivesAnEmptyListAndNoClip) {
  // SDL's default driver here is ALSA with no cards (SDL's dummy driver would offer a
  // pretend capture device).
  ::unsetenv("SDL_AUDIODRIVER");
  {
    Microphone mic;
    if (!mic.devices().empty()) GTEST_SKIP() << "this machine has a capture device";
    LogCapture log;
    EXPECT_EQ(mic.start("", false, 2, 44100), nullptr);
    EXPECT_FALSE(log.lines.empty());
    EXPECT_EQ(mic.position(""), 0);
    EXPECT_FALSE(mic.isRecording(""));
  }
}

TEST(Microphone, RecordsTheDiskDriversInputIntoAClipThatFills) {
  // SDL's disk driver reads this raw file (float, mono, at the rate asked for) as the
  // microphone, paced in real time.
  const fs::path raw = fs::temp_directory_path() / ("quorvel_mic_" + std::to_string(::getpid()) + ".raw");
  std::vector<float> ramp(44100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i % 1000) / 1000.0f;
  {
    std::FILE* f = std::fopen(raw.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(ramp.data(), sizeof(float), ramp.size(), f);
    std::fclose(f);
  }
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILEIN", raw.c_str(), 1);
  {
    Microphone mic;
    const std::vector<std::string> devices = mic.devices();
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(mic.start(devices[0], false, 0, 44100), nullptr);  // bad length
    ClipPtr clip = mic.start(devices[0], false, 1, 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 44100);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_TRUE(mic.isRecording(devices[0]));
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (mic.position(devices[0]) < 8192 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    // What the capture thread has published may be read while it goes on writing.
    const int64_t pos = mic.written(devices[0]);
    ASSERT_GE(pos, 8192);
    std::vector<float> got(static_cast<size_t>(pos));
    clip->getData(got, 0);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), ramp.begin()));
    mic.end(devices[0]);
    EXPECT_FALSE(mic.isRecording(devices[0]));
  }
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("SDL_DISKAUDIOFILEIN");
  fs::remove(raw);
}

TEST(Microphone, TestInputFillsTheClipAsItIsPumped) {
  Microphone mic;
  mic.setTestInput({0.1f, 0.2f, 0.3f});
  EXPECT_EQ(mic.devices(), std::vector<std::string>{Microphone::kTestDevice});
  EXPECT_EQ(mic.start("Built-in", true, 1, 8000), nullptr);
  ClipPtr clip = mic.start(Microphone::kTestDevice, true, 1, 8000);  // 8000 frames, looping
  ASSERT_TRUE(clip);
  mic.pumpTestInput(5);
  EXPECT_EQ(mic.position(Microphone::kTestDevice), 5);
  std::vector<float> first(5);
  clip->getData(first, 0);
  EXPECT_EQ(first, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f}));
  EXPECT_EQ(mic.written(Microphone::kTestDevice), 5);
  mic.pumpTestInput(8000);  // a whole lap: the loop wraps the write position
  EXPECT_EQ(mic.position(Microphone::kTestDevice), 5);
  EXPECT_EQ(mic.written(Microphone::kTestDevice), 8005) << "the count runs on past the wrap";
  EXPECT_TRUE(mic.isRecording(Microphone::kTestDevice));

  ClipPtr once = mic.start("", false, 1, 8000);  // not looping: stops at the end
  mic.pumpTestInput(9000);
  EXPECT_FALSE(mic.isRecording(""));
  EXPECT_EQ(once->samples()[7999], 0.3f);
  EXPECT_EQ(mic.written(""), 8000) << "a one-shot take publishes no more than its clip";
  mic.end(Microphone::kTestDevice);
  EXPECT_FALSE(mic.isRecording(Microphone::kTestDevice));
}

}  // namespace
}  // namespace qv::test
