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

namespace qv::test {
namespace {

constexpr int kRate = 44100, kBlock = 256;

void set(EffectUnit& u, const char* name, float v) { u.setParameter_rt(u.parameterIndex(name), u.clampParameter(u.parameterIndex(name), v)); }

// `seconds` through the unit: noise for the first `burst` seconds, then silence; the left
// channel out.
std::vector<float> run(EffectUnit& unit, double seconds, double burst, uint32_t seed) {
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
         set(*u, "cutoff", 800.0f);
         set(*u, "resonance", 3.0f);
         return u;
       },
       0.0, 2.0},
      {"high-pass", [] { return std::make_unique<BiquadFilterUnit>(BiquadFilterUnit::Mode::HighPass, kRate); }, 0.0,
       2.0},
      {"echo, 4 s apart", [] {
         auto u = std::make_unique<EchoUnit>(kRate);
         set(*u, "delay", 4000.0f);
         set(*u, "decay", 0.3f);
         return u;
       },
       3.9, 12.0},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<EffectUnit> used = c.make();
    const std::vector<float> first = run(*used, 0.2 + c.quiet + 1.0, 0.2, 7);
    EXPECT_GT(loudest(first, 0.2 + c.ringing, 0.25 + c.ringing), 1e-3f) << c.name << " rings on";
    EXPECT_EQ(loudest(first, 0.2 + c.quiet, 1e9), 0.0f) << c.name << " falls silent";
    // The same silence through a unit that never played lets its settings land as well.
    const std::unique_ptr<EffectUnit> fresh = c.make();
    run(*fresh, 0.2 + c.quiet + 1.0, 0.0, 7);
    EXPECT_EQ(run(*used, 1.0, 0.5, 11), run(*fresh, 1.0, 0.5, 11)) << c.name << " plays as new";
  }
}

}  // namespace
}  // namespace qv::test
