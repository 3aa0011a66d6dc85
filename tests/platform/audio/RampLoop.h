// For the tests of a change of output: a looping voice on a clip that rises by one step a frame
// and a tap that keeps what the output carried, so that a frame lost or played twice across the
// change shows as a break in the staircase. Main thread of the test, but the tap's callback.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/OfflineDevice.h"

namespace qv::test {

inline constexpr int kRate = 44100;
inline constexpr int kLoop = 1000;  // frames of the ramp loop

// Keeps every tapped frame's left sample (preallocated: the audio thread only writes).
class Tap : public OutputListener {
 public:
  explicit Tap(size_t capacity) : left_(capacity) {}
  void onAudioOutput_rt(const float* interleaved, int frames, int channels) override {
    size_t at = count_.load(std::memory_order_relaxed);
    for (int f = 0; f < frames && at < left_.size(); ++f)
      left_[at++] = interleaved[size_t(f) * size_t(channels)];
    total_.fetch_add(uint64_t(frames), std::memory_order_relaxed);
    count_.store(at, std::memory_order_release);
  }
  size_t kept() const { return count_.load(std::memory_order_acquire); }
  uint64_t total() const { return total_.load(std::memory_order_acquire); }
  float at(size_t i) const { return left_[i]; }

 private:
  std::vector<float> left_;
  std::atomic<size_t> count_{0};
  std::atomic<uint64_t> total_{0};
};

inline AudioEngine::Options offlineOptions(int rate = kRate) {
  AudioEngine::Options o{AudioSettings{rate, 256, 2}, AudioDeviceKind::Offline};
  o.limiter = false;  // the ramp must come out as it went in
  return o;
}

// A looping voice on a clip that rises by one step a frame: any frame lost or played twice
// breaks the staircase.
inline VoiceId playRampLoop(AudioEngine& engine, float level = 0.5f) {
  ClipPtr clip = Clip::create("ramp", kLoop, 1, kRate);
  for (int i = 0; i < kLoop; ++i) clip->samples()[i] = level * float(i) / float(kLoop);
  VoiceTable& vt = engine.voices();
  engine.beginFrame();
  const VoiceId v = vt.create();
  vt.setClip(v, clip);
  vt.setLoop(v, true);
  vt.play(v);
  engine.endFrame();
  return v;
}

// Waits (at most 5 s) until the tap has seen `frames` frames in all.
inline void waitForFrames(const Tap& tap, uint64_t frames) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (tap.total() < frames && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// A step of one level, or the loop's wrap back to 0, every frame the tap kept.
inline void expectStaircase(const Tap& tap) {
  ASSERT_GT(tap.kept(), size_t(kLoop));
  const float step = tap.at(2) - tap.at(1);
  ASSERT_GT(step, 0.f);
  int wraps = 0;
  for (size_t i = 2; i < tap.kept(); ++i) {
    const float d = tap.at(i) - tap.at(i - 1);
    if (d < 0) {
      ++wraps;
      EXPECT_NEAR(tap.at(i), 0.f, step * 0.01f) << "frame " << i;
    } else {
      ASSERT_NEAR(d, step, step * 0.01f) << "frame " << i;
    }
  }
  EXPECT_GE(wraps, int(tap.kept() / kLoop) - 1);
}

}  // namespace qv::test
