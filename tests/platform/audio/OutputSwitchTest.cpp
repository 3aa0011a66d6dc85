// Moving the engine to another output while it plays: the loops go on in phase from where the
// old output left off and every rendered frame reaches the output tap once (a recording stays
// whole); a device is faded out before it stops and the next faded in; an output that cannot
// open leaves the previous one playing. SDL's driver is set through the environment: its own
// binary.
#include "platform/audio/OutputSwitch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioThread.h"
#include "platform/audio/OfflineDevice.h"
#include "tests/platform/audio/RampLoop.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

// A device with a thread of its own that keeps what it is handed, as a sound card would hear it.
class CaptureDevice : public AudioDevice {
 public:
  CaptureDevice(AudioRenderer& renderer, size_t frames) : renderer_(renderer), heard_(frames * 2) {}
  ~CaptureDevice() override { stop(); }
  bool start() override {
    running_ = true;
    thread_ = std::thread([this] {
      audio::AudioThread::Scope scope;
      while (running_.load()) {
        const size_t at = frames_.load();
        if (at + 64 > heard_.size() / 2) break;
        renderer_.render_rt(heard_.data() + at * 2, 64);
        frames_.store(at + 64);
        std::this_thread::sleep_for(100us);
      }
    });
    return true;
  }
  void stop() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  AudioDeviceKind kind() const override { return AudioDeviceKind::Null; }
  bool concurrent() const override { return true; }
  bool running() const override { return running_.load(); }
  std::string description() const override { return "capture"; }
  size_t frames() const { return frames_.load(); }
  float left(size_t f) const { return heard_[f * 2]; }

 private:
  AudioRenderer& renderer_;
  std::vector<float> heard_;
  std::atomic<bool> running_{false};
  std::atomic<size_t> frames_{0};
  std::thread thread_;
};

TEST(OutputSwitch, TheLoopsKeepTheirPhaseAndEveryFrameReachesTheTapAcrossSwitches) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioEngine engine(offlineOptions());
  Tap tap(size_t(kRate) * 4);
  ASSERT_TRUE(engine.addOutputListener(&tap));
  playRampLoop(engine);
  engine.offline()->render(3000);

  OutputSwitch outputs(engine, "quorvel-test", false);
  EXPECT_EQ(outputs.current().output, "offline");
  // Onto the null device, another buffer on it, and back to the offline device.
  const OutputSwitch::Choice steps[] = {{"none", 512}, {"none", 128}, {"offline", 0}};
  for (const auto& step : steps) {
    const uint64_t before = tap.total();
    ASSERT_TRUE(outputs.apply(step)) << step.output << ": " << outputs.lastError();
    EXPECT_EQ(outputs.current(), step);
    EXPECT_TRUE(outputs.lastError().empty());
    if (step.output == "offline") {
      engine.offline()->render(3000);
    } else {
      waitForFrames(tap, before + 4000);
    }
  }
  engine.stop();

  engine.beginFrame();
  EXPECT_EQ(engine.clock(), tap.total()) << "the clock went on from where the output was";
  ASSERT_GT(tap.kept(), size_t(3000 + 4000 + 4000 + 3000));
  expectStaircase(tap);
}

TEST(OutputSwitch, AStoppedDeviceFadesOutAndTheNextFadesIn) {
  AudioEngine engine(offlineOptions());
  // A steady level: without the fade the device would hear it jump to and from 0.5.
  ClipPtr clip = Clip::create("dc", kLoop, 1, kRate);
  for (int i = 0; i < kLoop; ++i) clip->samples()[i] = 0.5f;
  engine.beginFrame();
  const VoiceId v = engine.voices().create();
  engine.voices().setClip(v, clip);
  engine.voices().setLoop(v, true);
  engine.voices().play(v);
  engine.endFrame();
  engine.offline()->render(2048);

  for (int round = 0; round < 2; ++round) {
    auto owned = std::make_unique<CaptureDevice>(engine, size_t(kRate));
    CaptureDevice* device = owned.get();
    engine.useDevice(std::move(owned));
    ASSERT_TRUE(engine.start());
    while (device->frames() < 8192) std::this_thread::sleep_for(1ms);
    engine.stop();
    const size_t n = device->frames();
    float largestStep = 0, peak = 0;
    for (size_t f = 1; f < n; ++f) {
      largestStep = std::max(largestStep, std::fabs(device->left(f) - device->left(f - 1)));
      peak = std::max(peak, std::fabs(device->left(f)));
    }
    EXPECT_GT(peak, 0.2f);
    // 5 ms to or from the level: far under a hundredth of it a frame.
    EXPECT_LT(largestStep, 0.005f) << "round " << round;
    float lastEnergy = 0;
    for (size_t f = n - 64; f < n; ++f) lastEnergy += device->left(f) * device->left(f);
    EXPECT_EQ(lastEnergy, 0.f) << "the device was stopped before the fade ended";
    // The first round's device started at full level: it is the second that must fade in.
    if (round == 1) {
      EXPECT_LT(std::fabs(device->left(0)), 0.005f);
    }
  }
}

TEST(OutputSwitch, AnOutputThatDoesNotOpenLeavesThePreviousOnePlaying) {
  // SDL's dummy driver is no sound card, and it has no devices by name.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioEngine engine(offlineOptions());
  OutputSwitch outputs(engine, "quorvel-test", false);
  ASSERT_TRUE(outputs.apply({"none", 256}));
  Tap tap(16);
  ASSERT_TRUE(engine.addOutputListener(&tap));
  const OutputSwitch::Choice bad[] = {
      {"default", 0}, {"sdl:No Such Card", 256}, {"none", 100}, {"speaker", 0}, {"none", -1}};
  for (const auto& choice : bad) {
    EXPECT_FALSE(outputs.apply(choice)) << choice.output;
    EXPECT_NE(outputs.lastError().find(choice.output), std::string::npos) << outputs.lastError();
    EXPECT_EQ(outputs.current(), (OutputSwitch::Choice{"none", 256})) << choice.output;
    ASSERT_NE(engine.device(), nullptr);
    EXPECT_TRUE(engine.device()->running()) << choice.output;
    EXPECT_EQ(engine.deviceKind(), AudioDeviceKind::Null);
    // The clock goes on after each failure.
    const uint64_t before = tap.total();
    waitForFrames(tap, before + 512);
    EXPECT_GE(tap.total(), before + 512) << choice.output;
  }
  // A good choice after them works and clears the message.
  EXPECT_TRUE(outputs.apply({"none", 1024}));
  EXPECT_TRUE(outputs.lastError().empty());
  engine.removeOutputListener(&tap);
  engine.stop();
}

}  // namespace
}  // namespace qv::test
