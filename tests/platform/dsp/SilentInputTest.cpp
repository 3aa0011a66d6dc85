// A unit fed silence once what it held has died away passes silence without working on it;
// until then it rings on, and when sound comes again it plays as a unit that never played.
#include "platform/dsp/BiquadFilterUnit.h"
#include "platform/dsp/EchoUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tests/platform/dsp/NoiseBurst.h"

namespace qv::test {
namespace {

constexpr int kRate = kBurstRate;

float loudest(const std::vector<float>& x, double from, double to) {
  float m = 0.0f;
  for (size_t i = size_t(from * kRate); i < std::min(x.size(), size_t(to * kRate)); ++i) m = std::max(m, std::fabs(x[i]));
  return m;
}

TEST(SilentInput, RingsOnThenPassesSilenceThenPlaysAsNew) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<EffectUnit>()> make;
    double ringing;  // seconds after the burst's end where the unit must still sound
    double quiet;    // seconds of silence after which nothing is left
  };
  const Case cases[] = {
      {"low-pass at full resonance",
       [] {
         auto u = std::make_unique<BiquadFilterUnit>(BiquadFilterUnit::Mode::LowPass, kRate);
         setParameter(*u, "cutoff", 800.0f);
         setParameter(*u, "resonance", 3.0f);
         return u;
       },
       0.0, 2.0},
      {"high-pass", [] { return std::make_unique<BiquadFilterUnit>(BiquadFilterUnit::Mode::HighPass, kRate); }, 0.0,
       2.0},
      {"echo, 4 s apart", [] {
         auto u = std::make_unique<EchoUnit>(kRate);
         setParameter(*u, "delay", 4000.0f);
         setParameter(*u, "decay", 0.3f);
         return u;
       },
       3.9, 12.0},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<EffectUnit> used = c.make();
    const std::vector<float> first = runNoiseBurst(*used, 0.2 + c.quiet + 1.0, 0.2, 7);
    EXPECT_GT(loudest(first, 0.2 + c.ringing, 0.25 + c.ringing), 1e-3f) << c.name << " rings on";
    EXPECT_EQ(loudest(first, 0.2 + c.quiet, 1e9), 0.0f) << c.name << " falls silent";
    // The same silence through a unit that never played lets its settings land as well.
    const std::unique_ptr<EffectUnit> fresh = c.make();
    runNoiseBurst(*fresh, 0.2 + c.quiet + 1.0, 0.0, 7);
    EXPECT_EQ(runNoiseBurst(*used, 1.0, 0.5, 11), runNoiseBurst(*fresh, 1.0, 0.5, 11)) << c.name << " plays as new";
  }
}

}  // namespace
}  // namespace qv::test
