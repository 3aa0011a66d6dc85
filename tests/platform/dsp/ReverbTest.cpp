// The reverb's tail: how long it rings for the decay time it is given, and what it does once it
// has rung out (nothing, at no cost) and when sound comes again (as a new unit would).
#include "platform/dsp/ReverbUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/platform/dsp/NoiseBurst.h"

namespace qv::test {
namespace {

constexpr int kRate = kBurstRate;

TEST(Reverb, TailFallsSixtyDecibelsInTheDecayTime) {
  for (float decay : {0.5f, 1.5f, 4.0f}) {
    ReverbUnit unit(kRate);
    setParameter(unit, "dry", -10000.0f);
    setParameter(unit, "reflections", -10000.0f);
    setParameter(unit, "damping", 0.0f);
    setParameter(unit, "decayTime", decay);
    const std::vector<float> y = runNoiseBurst(unit, 0.05 + decay * 1.5, 0.05);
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
  const std::vector<float> first = runNoiseBurst(used, 8.0, 0.2);
  // Still ringing half a second on, silent once rung out.
  const auto loudest = [&](double from, double to) {
    return *std::max_element(first.begin() + ptrdiff_t(from * kRate), first.begin() + ptrdiff_t(to * kRate),
                             [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  };
  EXPECT_GT(std::fabs(loudest(0.6, 0.7)), 1e-3f);
  EXPECT_EQ(loudest(7.0, 7.9), 0.0f);
  // Sound again: the same as from a unit that never played.
  ReverbUnit fresh(kRate);
  EXPECT_EQ(runNoiseBurst(used, 1.0, 0.5, 11), runNoiseBurst(fresh, 1.0, 0.5, 11));
}

}  // namespace
}  // namespace qv::test
