// The reverb's tail: how long it rings for the decay time it is given, and what it does once it
// has rung out (nothing, at no cost) and when sound comes again (as a new unit would).
#include "platform/dsp/ReverbUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qv::test {
namespace {

constexpr int kRate = 44100, kBlock = 256;

void set(EffectUnit& u, const char* name, float v) { u.setParameter_rt(u.parameterIndex(name), u.clampParameter(u.parameterIndex(name), v)); }

// Runs `seconds` of input through the unit: noise for the first `burst` seconds, then silence.
// Returns the left channel.
std::vector<float> run(ReverbUnit& unit, double seconds, double burst, uint32_t seed = 7) {
  const int total = int(seconds * kRate) / kBlock * kBlock, loud = int(burst * kRate);
  std::vector<float> out(static_cast<size_t>(total)), block(static_cast<size_t>(kBlock) * 2);
  for (int at = 0; at < total; at += kBlock) {
    for (int i = 0; i < kBlock; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float s = at + i < loud ? float(seed >> 8) / float(1 << 24) - 0.5f : 0.0f;
      block[size_t(i) * 2] = block[size_t(i) * 2 + 1] = s;
    }
    unit.process_rt(block.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) out[size_t(at + i)] = block[size_t(i) * 2];
  }
  return out;
}

TEST(Reverb, TailFallsSixtyDecibelsInTheDecayTime) {
  for (float decay : {0.5f, 1.5f, 4.0f}) {
    ReverbUnit unit(kRate);
    set(unit, "dry", -10000.0f);
    set(unit, "reflections", -10000.0f);
    set(unit, "damping", 0.0f);
    set(unit, "decayTime", decay);
    const std::vector<float> y = run(unit, 0.05 + decay * 1.5, 0.05);
    // The energy still to come from each sample on (backward integration), in dB of the whole.
    std::vector<double> left(y.size() + 1, 0.0);
    for (size_t i = y.size(); i-- > 0;) left[i] = left[i + 1] + double(y[i]) * y[i];
    auto when = [&](double db) {
      size_t i = 0;
      while (i < y.size() && 10.0 * std::log10(left[i] / left[0]) > db) ++i;
      return double(i) / kRate;
    };
    // From -5 to -35 dB, doubled: the time to fall by 60 dB.
    const double t60 = 2.0 * (when(-35.0) - when(-5.0));
    EXPECT_NEAR(t60, decay, decay * 0.25) << decay << " s";
  }
}

TEST(Reverb, RingsOutToSilenceAndThenSoundsAsANewUnit) {
  ReverbUnit used(kRate);
  const std::vector<float> first = run(used, 8.0, 0.2);
  // Still ringing half a second on, silent once rung out.
  const auto loudest = [&](double from, double to) {
    return *std::max_element(first.begin() + ptrdiff_t(from * kRate), first.begin() + ptrdiff_t(to * kRate),
                             [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  };
  EXPECT_GT(std::fabs(loudest(0.6, 0.7)), 1e-3f);
  EXPECT_EQ(loudest(7.0, 7.9), 0.0f);
  // Sound again: the same as from a unit that never played.
  ReverbUnit fresh(kRate);
  EXPECT_EQ(run(used, 1.0, 0.5, 11), run(fresh, 1.0, 0.5, 11));
}

}  // namespace
}  // namespace qv::test
