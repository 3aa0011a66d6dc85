// The output tap, the output history and the spectrum of the final mix.
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qv::test {
namespace {

class Collector : public OutputListener {
 public:
  void onAudioOutput_rt(const float* interleaved, int frames, int channels) override {
    ++blocks;
    this->channels = channels;
    samples.insert(samples.end(), interleaved, interleaved + frames * channels);
  }
  int blocks = 0;
  int channels = 0;
  std::vector<float> samples;
};

TEST(OutputTap, ListenersSeeExactlyTheFramesRendered) {
  AudioRig rig;
  Collector tap;
  // Reserve in advance: the collector itself must not allocate on the audio thread in the
  // allocation test; here it only has to see the right data.
  tap.samples.reserve(44100 * 2 * 2);
  ASSERT_TRUE(rig.engine.addOutputListener(&tap));
  VoiceId v = rig.voices().create();
  rig.voices().setClip(v, noiseClip(1.0));
  rig.voices().setLoop(v, true);
  rig.voices().play(v);
  std::vector<float> rendered;
  for (int i = 0; i < 30; ++i) {  // 30 frames of 735: blocks do not line up with frames
    std::vector<float> out = rig.step(735);
    rendered.insert(rendered.end(), out.begin(), out.end());
  }
  EXPECT_EQ(tap.channels, 2);
  // The device asked for 22050 frames; the engine rendered whole blocks, the last one partly
  // ahead. The tap saw those blocks, in order, and what the device delivered is their start.
  EXPECT_EQ(tap.blocks, (22050 + 255) / 256);
  ASSERT_GE(tap.samples.size(), rendered.size());
  EXPECT_TRUE(std::equal(rendered.begin(), rendered.end(), tap.samples.begin()));

  rig.engine.removeOutputListener(&tap);
  const int before = tap.blocks;
  rig.step(2048);
  EXPECT_EQ(tap.blocks, before);
}

TEST(Spectrum, SineReadsHalfItsAmplitudeInItsBin) {
  AudioRig rig;
  // 100 cycles in 2048 frames: bin 100 of a 1024-bin spectrum, and a seamless loop; at 0.8,
  // below the master's limiter (a full-scale sine would read 0.5).
  ClipPtr clip = Clip::create("sine", 2048, 1, 44100);
  for (int i = 0; i < 2048; ++i)
    clip->samples()[i] = 0.8f * float(std::sin(2.0 * std::numbers::pi * 100.0 * i / 2048.0));
  VoiceId v = rig.voices().create();
  rig.voices().setClip(v, clip);
  rig.voices().setLoop(v, true);
  rig.voices().play(v);
  rig.step(8192);
  std::vector<float> bins(1024);
  ASSERT_TRUE(rig.engine.spectrum(bins, 0));
  EXPECT_NEAR(bins[100], 0.4f, 0.004f);
  // The window keeps leakage far from the peak below -90 dB of it.
  for (size_t k = 0; k < bins.size(); ++k) {
    if (k >= 96 && k <= 104) continue;
    ASSERT_LT(bins[k], 0.4f * 3e-5f) << "bin " << k;
  }
  ASSERT_TRUE(rig.engine.spectrum(bins, 1));
  EXPECT_NEAR(bins[100], 0.4f, 0.004f);

  rig.voices().stop(v);
  rig.step(8192 * 3);
  std::vector<float> quiet(128);
  ASSERT_TRUE(rig.engine.spectrum(quiet, 0));
  EXPECT_EQ(*std::max_element(quiet.begin(), quiet.end()), 0.0f);
}

TEST(Spectrum, RefusesBadSizesAndChannels) {
  AudioRig rig;
  for (size_t n : {0u, 32u, 100u, 16384u}) {
    std::vector<float> bins(n, -1.0f);
    EXPECT_FALSE(rig.engine.spectrum(bins, 0)) << n;
  }
  std::vector<float> bins(64, -1.0f);
  EXPECT_FALSE(rig.engine.spectrum(bins, 2));
  EXPECT_EQ(bins[0], -1.0f);  // left alone
  std::vector<float> largest(8192);
  EXPECT_TRUE(rig.engine.spectrum(largest, 0));
}

TEST(OutputHistory, AReadIsWholeOrReportedAsFailedWhileTheWriterRunsOnAnotherThread) {
  // The writer fills a small history as fast as it can, each sample its own frame number (on
  // both channels), so a good read is a run of consecutive numbers ending at a frame written.
  // A read that the writer overtook, in whole or in a block still being written, must fail.
  audio::OutputHistory history(64, 2);
  constexpr int kBlockFrames = 16;
  constexpr uint64_t kFrames = 1u << 22;  // numbers stay exact in a float
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    float block[kBlockFrames * 2];
    for (uint64_t f = 0; f < kFrames && !stop.load(std::memory_order_relaxed); f += kBlockFrames) {
      for (int i = 0; i < kBlockFrames; ++i) block[2 * i] = block[2 * i + 1] = float(f + uint64_t(i) + 1);
      history.write_rt(block, kBlockFrames);
    }
    stop.store(true);
  });
  int good = 0, failed = 0, torn = 0;
  std::vector<float> out(32);
  while (!stop.load() && good + failed < 200000) {
    if (!history.readNewest(good % 2, out)) {
      ++failed;
      continue;
    }
    ++good;
    for (size_t i = 1; i < out.size(); ++i) {
      if (out[i - 1] != 0.0f && out[i] != out[i - 1] + 1.0f) {
        ++torn;
        break;
      }
    }
  }
  stop.store(true);
  writer.join();
  EXPECT_EQ(torn, 0) << good << " reads returned, " << failed << " reported as overtaken";
  EXPECT_GT(good, 0);
}

}  // namespace
}  // namespace qv::test
