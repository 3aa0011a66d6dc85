// The pitch shifter on its own in 256-frame blocks: clean across the transpose range, no click
// in and out of the bypass or across ratio changes, and the delay it reports is the one heard.
#include "platform/dsp/PitchShiftUnit.h"
#include "tests/platform/dsp/SignalMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qv::test {
namespace {

constexpr int kBlock = 256;
constexpr double kRate = 44100.0;

// Runs a mono signal (as stereo) through a unit at a ratio and returns the left channel.
std::vector<float> shift(PitchShiftUnit& unit, float ratio, const std::vector<float>& in) {
  unit.setParameter_rt(PitchShiftUnit::kPitch, ratio);
  std::vector<float> buf(size_t(kBlock) * 2), out(in.size(), 0.0f);
  for (size_t at = 0; at + size_t(kBlock) <= in.size(); at += size_t(kBlock)) {
    for (int i = 0; i < kBlock; ++i) buf[size_t(i) * 2] = buf[size_t(i) * 2 + 1] = in[at + size_t(i)];
    unit.process_rt(buf.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) out[at + size_t(i)] = buf[size_t(i) * 2];
  }
  return out;
}

std::vector<float> tones(const std::vector<double>& hz, float level, double seconds) {
  std::vector<float> x(size_t(kRate * seconds));
  for (size_t i = 0; i < x.size(); ++i) {
    double s = 0.0;
    for (double f : hz) s += std::sin(2.0 * std::numbers::pi * f * double(i) / kRate);
    x[i] = level * float(s);
  }
  return x;
}

// Over the transpose range: a sine at or below -40 dB THD+N and within 5 cents, a triad at or
// below -30 dB, and a train of 28 clicks with none lost and none doubled. Besides the ends and
// a whole tone up, the ratios where a reader that steered by the stretcher's bursts wavered
// (1.11, 1.22: a sine at -23 dB) and where a click train once came out doubled (0.75).
TEST(PitchShift, CleanAcrossTheTransposeRange) {
  const std::vector<double> triadHz = {440.0, 554.365, 659.255};
  const std::vector<float> sine = tones({440.0}, 0.5f, 1.5), triad = tones(triadHz, 0.25f, 1.5);
  std::vector<float> clicks(size_t(kRate * 1.9), 0.0f);
  std::vector<size_t> clickAt;
  for (int c = 0; c < 28; ++c) {  // 45 to 50 ms apart, so that each has its window alone
    clickAt.push_back(c == 0 ? size_t(kRate * 0.4) : clickAt.back() + 2000 + size_t(c * 37 % 211));
    addClick(clicks, clickAt.back());
  }
  const size_t from = size_t(kRate * 0.6), to = size_t(kRate * 1.45);
  for (float ratio : {0.75f, 0.9f, 1.11f, 1.12246f, 1.22f, 1.25f}) {
    PitchShiftUnit unit(44100, kBlock);
    const std::vector<float> s = shift(unit, ratio, sine);
    EXPECT_LE(trackedResidualDb(s, from, to, {440.0 * ratio}, kRate), -40.0) << "sine at " << ratio;
    EXPECT_LE(std::fabs(centsBetween(strongestLineHz(s, from, from + 8192, 440.0 * ratio, kRate), 440.0 * ratio)), 5.0)
        << "sine at " << ratio;
    PitchShiftUnit unit2(44100, kBlock);
    std::vector<double> shifted;
    for (double f : triadHz) shifted.push_back(f * ratio);
    EXPECT_LE(trackedResidualDb(shift(unit2, ratio, triad), from, to, shifted, kRate), -30.0) << "triad at " << ratio;
    PitchShiftUnit unit3(44100, kBlock);
    const std::vector<float> c = shift(unit3, ratio, clicks);
    const ClickCount count = countClicks(c, clickAt, unit3.latencyFrames(), kRate);
    EXPECT_EQ(count.lost, 0) << "clicks at " << ratio;
    EXPECT_EQ(count.doubled, 0) << "clicks at " << ratio;
    EXPECT_EQ(unit.underruns() + unit2.underruns() + unit3.underruns(), 0) << ratio;
  }
}

// In and out of the bypass, across 1 and between ratios, a low tone never jumps: the largest
// step between two samples stays near the tone's own steepest (0.5 * 2 pi * 220 / 44100 =
// 0.016, a little more shifted up), and the bypass really ends with the fade.
TEST(PitchShift, RatioChangesAndTheBypassDoNotClick) {
  const std::vector<float> in = tones({220.0}, 0.5f, 6.0);
  PitchShiftUnit unit(44100, kBlock);
  const float ratios[] = {1.0f, 1.12246f, 1.0f, 0.89f, 1.06f, 0.94f, 1.0f, 0.75f, 1.25f, 1.0f};
  std::vector<float> buf(size_t(kBlock) * 2);
  float previous = 0.0f, worst = 0.0f;
  for (size_t at = 0, b = 0; at + kBlock <= in.size(); at += kBlock, ++b) {
    if (b % 100 == 0) unit.setParameter_rt(PitchShiftUnit::kPitch, ratios[(b / 100) % std::size(ratios)]);
    for (int i = 0; i < kBlock; ++i) buf[size_t(i) * 2] = buf[size_t(i) * 2 + 1] = in[at + size_t(i)];
    unit.process_rt(buf.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) {
      worst = std::max(worst, std::fabs(buf[size_t(i) * 2] - previous));
      previous = buf[size_t(i) * 2];
    }
  }
  EXPECT_LT(worst, 0.03f);
  EXPECT_TRUE(unit.bypassed());
  EXPECT_EQ(unit.latencyFrames(), 0.0);
}

// The transpose stepper held down: 0.5 % steps every 23 ms from 1 down to 0.75, up through 1
// to 1.25 and back. The reader never runs short (a reader that chased the shorter delay of a
// higher ratio did, several times a sweep), the delay stays under 50 ms, and nothing clicks.
TEST(PitchShift, HeldStepsNeverLeaveTheReaderShort) {
  std::vector<float> ratios;
  for (int p = 100; p >= 75; p -= 1) ratios.push_back(0.005f * float(2 * p));  // 0.5 % a step
  for (int p = 76; p <= 125; ++p) ratios.push_back(0.005f * float(2 * p));
  for (int p = 124; p >= 100; --p) ratios.push_back(0.005f * float(2 * p));
  PitchShiftUnit unit(44100, kBlock);
  std::vector<float> buf(size_t(kBlock) * 2);
  float previous = 0.0f, worst = 0.0f;
  double phase = 0.0, longest = 0.0;
  for (size_t b = 0; b < ratios.size() * 4 + 200; ++b) {
    unit.setParameter_rt(PitchShiftUnit::kPitch, ratios[std::min(b / 4, ratios.size() - 1)]);
    for (int i = 0; i < kBlock; ++i, phase += 2.0 * std::numbers::pi * 220.0 / kRate)
      buf[size_t(i) * 2] = buf[size_t(i) * 2 + 1] = 0.5f * float(std::sin(phase));
    unit.process_rt(buf.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) {
      worst = std::max(worst, std::fabs(buf[size_t(i) * 2] - previous));
      previous = buf[size_t(i) * 2];
    }
    longest = std::max(longest, unit.latencyFrames());
  }
  EXPECT_EQ(unit.underruns(), 0);
  EXPECT_LT(longest, 0.050 * kRate);
  EXPECT_LT(worst, 0.03f);
}

// The delay reported is the one a tone burst shows (where it first reaches a quarter of its
// level, to 6 ms: shifted down, a burst's onset builds up over some 15 ms), and it stays under
// 50 ms across the range the app uses (transpose times key lock: 0.6 to 1.67).
// A unit readied only when a shift is first asked for sounds exactly like one readied at
// once; a neutral ratio does not ready it.
TEST(PitchShift, AWarmUpLeftToTheFirstShiftGivesTheSameSamples) {
  std::vector<float> in = tones({440.0, 660.0}, 0.3f, 0.5);
  in.resize(in.size() / kBlock * kBlock);  // whole blocks: all of it goes through
  PitchShiftUnit now(int(kRate), kBlock);
  PitchShiftUnit later(int(kRate), kBlock, PitchShiftUnit::Warmup::BeforeFirstShift);
  later.prepare(PitchShiftUnit::kPitch, 1.0f);
  EXPECT_EQ(shift(later, 1.0f, in), in) << "the bypass passes the signal without the stretcher";
  EXPECT_EQ(shift(now, 1.0f, in), in);
  later.prepare(PitchShiftUnit::kPitch, 1.25f);
  const std::vector<float> a = shift(now, 1.25f, in);
  const std::vector<float> b = shift(later, 1.25f, in);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b) << "the same samples, bit for bit";
  double energy = 0.0;
  for (size_t i = b.size() / 2; i < b.size(); ++i) energy += double(b[i]) * b[i];
  EXPECT_GT(energy, 100.0) << "and the shifted signal is there";
}

TEST(PitchShift, ReportsTheDelayThatIsHeard) {
  for (float ratio : {0.6f, 0.75f, 0.9f, 1.25f, 1.67f}) {
    std::vector<float> in(size_t(kRate * 1.5), 0.0f);
    const size_t onset = size_t(kRate * 0.8);
    for (size_t i = onset; i < in.size(); ++i) in[i] = 0.5f * float(std::cos(2 * std::numbers::pi * 500.0 * double(i - onset) / kRate));
    PitchShiftUnit unit(44100, kBlock);
    const std::vector<float> out = shift(unit, ratio, in);
    const double heard = burstDelayFrames(out, {onset}, 0.25f, 8000);
    EXPECT_NEAR(unit.latencyFrames(), heard, 0.006 * kRate) << ratio;
    EXPECT_LT(unit.latencyFrames(), 0.050 * kRate) << ratio;
  }
}

}  // namespace
}  // namespace qv::test
