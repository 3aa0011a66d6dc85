// The master's safety limiter: on its own (look-ahead, smooth gain, release, stereo link, a
// return to bit-exact passing) and in the engine, where a pile of loud loops and one-shots
// must come out at or below -1 dBFS while a quiet mix comes out unchanged.
#include "platform/dsp/PeakLimiter.h"
#include "tests/platform/audio/AudioTestUtil.h"
#include "tests/platform/dsp/SignalMeasures.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using audio::PeakLimiter;

float peakOf(const std::vector<float>& x, size_t from = 0) {
  float p = 0.0f;
  for (size_t i = from; i < x.size(); ++i) p = std::max(p, std::fabs(x[i]));
  return p;
}

// Runs stereo frames through a limiter in blocks of `block`, recording the gain per frame.
std::vector<float> limit(PeakLimiter& lim, const std::vector<float>& in, int block,
                         std::vector<float>* gains = nullptr) {
  std::vector<float> out(in.size());
  const int frames = int(in.size() / 2);
  for (int at = 0; at < frames;) {
    const int n = gains ? 1 : std::min(block, frames - at);
    lim.process_rt(in.data() + size_t(at) * 2, out.data() + size_t(at) * 2, n);
    if (gains) gains->push_back(lim.gain());
    at += n;
  }
  return out;
}

TEST(PeakLimiter, QuietSignalPassesDelayedBitForBitAndAgainAfterABurst) {
  PeakLimiter lim(44100);
  const int d = lim.latencyFrames();
  EXPECT_EQ(d, 94);  // 2 ms and the interpolator's 6 frames
  // 0.5 s of noise at 0.4, a 10 ms burst at 1.5x full scale, then 1 s of the quiet noise again.
  ClipPtr noise = noiseClip(1.5, 7);
  std::vector<float> in(noise->samples(), noise->samples() + noise->frames() * 2);
  for (float& x : in) x *= 0.8f;  // -0.4..0.4: true peaks of white noise well below the ceiling
  for (size_t i = 22050 * 2; i < 22491 * 2; ++i) in[i] *= 3.75f;
  std::vector<float> out = limit(lim, in, 256);
  for (size_t i = size_t(d) * 2; i < 22050 * 2; ++i) ASSERT_EQ(out[i], in[i - size_t(d) * 2]) << i;
  EXPECT_LE(peakOf(out), PeakLimiter::kCeiling);
  // The release has settled well within a second: bit for bit again.
  for (size_t i = 44100 * 2; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - size_t(d) * 2]) << i;
}

TEST(PeakLimiter, GainFallsBeforeAPeakSmoothlyAndRecoversSlowly) {
  PeakLimiter lim(44100);
  const int d = lim.latencyFrames();
  // A lone full-scale click on the left after silence, then a 2 kHz tone at 0.5 on both.
  std::vector<float> in(44100 * 2, 0.0f);
  const size_t click = 1000;
  in[click * 2] = 1.0f;
  for (size_t i = 2000; i < 44100; ++i)
    in[i * 2] = in[i * 2 + 1] = 0.5f * float(std::sin(2 * std::numbers::pi * 2000.0 * double(i) / 44100.0));
  std::vector<float> gains;
  std::vector<float> out = limit(lim, in, 1, &gains);
  // The click comes out d frames late, at the ceiling (the gain is down in time, not clipped).
  EXPECT_NEAR(out[(click + size_t(d)) * 2], PeakLimiter::kCeiling, 1e-5f);
  EXPECT_EQ(out[(click + size_t(d)) * 2 + 1], 0.0f);
  // The gain moves by at most 1/(look-ahead + 1) of the reduction per frame: no step, no click.
  float steepest = 0.0f;
  for (size_t i = 1; i < gains.size(); ++i) steepest = std::max(steepest, std::fabs(gains[i] - gains[i - 1]));
  const int window = d - PeakLimiter::kInterpolationHalf + 1;
  EXPECT_LE(steepest, (1.0f - PeakLimiter::kCeiling) / float(window) + 1e-6f);
  // Release: still reducing 20 ms after the click, back to within 0.1 % of 1 after 400 ms.
  EXPECT_LT(gains[click + size_t(d) + 882], 0.99f);
  EXPECT_GT(gains[click + size_t(d) + 17640], 0.999f);
  // Stereo-linked: the tone on both channels is scaled alike while the gain recovers.
  for (size_t i = 2100; i < 3000; ++i) ASSERT_EQ(out[i * 2], out[i * 2 + 1]) << i;
}

// A tone at a quarter of the rate, sampled 45 degrees off its crests: every sample is at 0.71
// of its true peak, so a sample-peak limiter lets 1.2 through untouched (+1.6 dBTP).
TEST(PeakLimiter, PeaksBetweenSamplesAreLimitedToMinusOneDecibelTruePeak) {
  PeakLimiter lim(44100);
  std::vector<float> in(44100 * 2);
  for (size_t i = 0; i < 44100; ++i)
    in[i * 2] = in[i * 2 + 1] = 1.2f * float(std::sin(std::numbers::pi / 2.0 * double(i) + std::numbers::pi / 4.0));
  ASSERT_LT(peakOf(in), PeakLimiter::kCeiling);
  std::vector<float> out = limit(lim, in, 256);
  EXPECT_LE(truePeakDb(out), -1.0);
  EXPECT_GT(truePeakDb(out), -1.3) << "limited to the ceiling, not below it";
}

TEST(PeakLimiter, PileOfLoudLoopsAndOneShotsStaysAtTheCeilingAtEveryBlockSize) {
  for (int block : {16, 256, 4096}) {
    AudioRig rig(block);
    VoiceTable& vt = rig.voices();
    // Six loops at 0.8 and twelve one-shots started in pairs: far above full scale.
    for (int i = 0; i < 6; ++i) {
      VoiceId v = vt.create();
      vt.setClip(v, sineClip(110.0 * (i + 1), 1.0, 0.8f));
      vt.setLoop(v, true);
      vt.play(v);
    }
    std::vector<VoiceId> shots;
    for (int i = 0; i < 12; ++i) {
      shots.push_back(vt.create());
      vt.setClip(shots.back(), noiseClip(0.3, uint32_t(i + 1)));
    }
    std::vector<float> all = rig.step(4410);
    for (int i = 0; i < 12; i += 2) {
      vt.play(shots[size_t(i)]);
      vt.play(shots[size_t(i + 1)]);
      std::vector<float> out = rig.step(4410);
      all.insert(all.end(), out.begin(), out.end());
    }
    std::vector<float> out = rig.step(22050);
    all.insert(all.end(), out.begin(), out.end());
    EXPECT_LE(peakOf(all), PeakLimiter::kCeiling) << block << "-frame blocks";
    EXPECT_LE(truePeakDb(all), -1.0) << block << "-frame blocks";
    EXPECT_GT(peakOf(all), 0.85f) << "the pile is limited, not silenced";
    // As 16-bit samples too: no value beyond -1 dBFS.
    EXPECT_LE(20.0 * std::log10(double(std::lround(peakOf(all) * 32767.0f)) / 32767.0), -1.0) << block;
  }
}

}  // namespace
}  // namespace qv::test
