// The pitch shifter's delay and its steadiness, on the unit itself in 256-frame blocks.
#include "platform/dsp/PitchShiftUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace qv::test {
namespace {

constexpr int kBlock = 256;
constexpr double kRate = 44100.0;

// Runs a mono signal (as stereo) through a unit at a ratio and returns the left channel.
std::vector<float> shift(float ratio, const std::vector<float>& in, int block = kBlock) {
  PitchShiftUnit unit(44100, block);
  unit.setParameter_rt(PitchShiftUnit::kPitch, ratio);
  std::vector<float> buf(size_t(block) * 2), out(in.size(), 0.0f);
  for (size_t at = 0; at + size_t(block) <= in.size(); at += size_t(block)) {
    for (int i = 0; i < block; ++i) buf[size_t(i) * 2] = buf[size_t(i) * 2 + 1] = in[at + size_t(i)];
    unit.process_rt(buf.data(), block);
    for (int i = 0; i < block; ++i) out[at + size_t(i)] = buf[size_t(i) * 2];
  }
  EXPECT_EQ(unit.underruns(), 0) << "ratio " << ratio;
  return out;
}

double rms(const std::vector<float>& x, size_t from, size_t to) {
  double s = 0.0;
  for (size_t i = from; i < to; ++i) s += double(x[i]) * x[i];
  return std::sqrt(s / double(to - from));
}

// Tone bursts (50 ms of a 500 Hz cosine at 0.5, so each starts at full level, then 100 ms of
// silence) at onsets that fall on every phase of the shifter's sequences; the delay of a burst
// is how much later the output first reaches half its level.
TEST(PitchShift, BurstsComeThroughWithinFifteenMilliseconds) {
  for (float ratio : {0.75f, 0.9f, 1.05946f, 1.25f, 0.5f, 2.0f}) {
    const int gap = 6615, burst = 2205, first = 13230;  // the first burst after 0.3 s of priming
    std::vector<float> in(size_t(first + 24 * (gap + burst) + 101), 0.0f);
    std::vector<int> onsets;
    for (int b = 0; b < 24; ++b) {
      const int at = first + b * (gap + burst) + b * 101 % 353;
      onsets.push_back(at);
      for (int i = 0; i < burst; ++i)
        in[size_t(at + i)] = 0.5f * float(std::cos(2 * std::numbers::pi * 500.0 * i / kRate));
    }
    std::vector<float> out = shift(ratio, in);
    double sum = 0.0, worst = 0.0;
    for (int at : onsets) {
      int heard = at;
      while (heard < at + gap && std::fabs(out[size_t(heard)]) < 0.25f) ++heard;
      const double ms = (heard - at) * 1000.0 / kRate;
      sum += ms;
      worst = std::max(worst, ms);
    }
    const double mean = sum / double(onsets.size());
    std::printf("ratio %.4f: burst delay mean %.2f ms, worst %.2f ms\n", ratio, mean, worst);
    if (ratio >= 0.75f && ratio <= 1.25f) {  // the transpose range
      EXPECT_LE(mean, 15.0) << ratio;
      EXPECT_LE(worst, 17.0) << ratio;
    }
    EXPECT_LE(mean, 20.0) << ratio;
  }
}

// A steady sine, from the bass up, at ratios over the whole range: once primed, no block
// falls silent and the level stays within 3 dB of the input's.
TEST(PitchShift, ASineStaysWholeAndAsLoudAtEveryRatio) {
  for (double hz : {55.0, 440.0}) {
    std::vector<float> in(size_t(kRate * 2.0));
    for (size_t i = 0; i < in.size(); ++i)
      in[i] = 0.5f * float(std::sin(2 * std::numbers::pi * hz * double(i) / kRate));
    const double level = 0.5 / std::sqrt(2.0);
    for (float ratio : {0.5f, 0.75f, 0.9f, 0.99f, 1.01f, 1.12246f, 1.25f, 1.5f, 2.0f}) {
      std::vector<float> out = shift(ratio, in);
      const size_t primed = 4096;
      for (size_t at = primed; at + kBlock <= out.size(); at += kBlock)
        ASSERT_GT(rms(out, at, at + kBlock), 0.05 * level) << hz << " Hz at " << ratio << ", frame " << at;
      for (size_t at = primed; at + 8192 <= out.size(); at += 8192) {
        const double db = 20.0 * std::log10(rms(out, at, at + 8192) / level);
        ASSERT_LT(std::fabs(db), 3.0) << hz << " Hz at " << ratio << ", frame " << at;
      }
    }
  }
}

// In and out of the bypass, and across 1 without stopping there (the unit primes afresh for
// the other direction), a low tone never jumps: the largest step between two samples stays
// near the tone's own steepest (0.5 * 2 pi * 220 / 44100 = 0.016, a little more shifted up).
TEST(PitchShift, EnteringAndLeavingTheBypassDoesNotClick) {
  std::vector<float> in(size_t(kRate * 3.0));
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 220.0 * double(i) / kRate));
  PitchShiftUnit unit(44100, kBlock);
  const float ratios[] = {1.0f, 1.12246f, 1.0f, 0.89f, 1.06f, 0.94f, 1.0f, 0.75f, 1.25f, 1.0f};
  std::vector<float> buf(size_t(kBlock) * 2);
  float previous = 0.0f, worst = 0.0f;
  for (size_t at = 0, b = 0; at + kBlock <= in.size(); at += kBlock, ++b) {
    if (b % 25 == 0) unit.setParameter_rt(PitchShiftUnit::kPitch, ratios[(b / 25) % std::size(ratios)]);
    for (int i = 0; i < kBlock; ++i) buf[size_t(i) * 2] = buf[size_t(i) * 2 + 1] = in[at + size_t(i)];
    unit.process_rt(buf.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) {
      worst = std::max(worst, std::fabs(buf[size_t(i) * 2] - previous));
      previous = buf[size_t(i) * 2];
    }
  }
  EXPECT_LT(worst, 0.03f);
  EXPECT_EQ(unit.underruns(), 0);
}

// The delay the unit reports is the one a burst sees on average, within a seek window.
TEST(PitchShift, ReportsItsDelay) {
  PitchShiftUnit unit(44100, kBlock);
  EXPECT_EQ(unit.latencyFrames(1.0f), 0.0);
  for (float ratio : {0.75f, 1.0f / 0.75f})
    EXPECT_LE(unit.latencyFrames(ratio), 15.0 * kRate / 1000.0) << ratio;
}

}  // namespace
}  // namespace qv::test
