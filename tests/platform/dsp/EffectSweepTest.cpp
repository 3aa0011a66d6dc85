// Every effect the XY pad drives, swept across the whole pad and let go, on a plain 220 Hz sine:
// nothing may appear above 1.5 kHz (where the sine has no energy) louder than -60 dBFS in any
// 5 ms frame. The pad's values are the app's (a 60 Hz stream of moves, as from a finger).
#include "platform/dsp/BiquadFilterUnit.h"
#include "platform/dsp/EchoUnit.h"
#include "platform/dsp/ReverbUnit.h"
#include "tests/harness/HighBand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace qv::test {
namespace {

constexpr int kRate = 44100, kBlock = 256, kMove = 735;  // a move every 60th of a second

struct Pad {
  const char* name;
  std::function<std::unique_ptr<EffectUnit>()> make;
  std::function<void(EffectUnit&, float, float)> move;  // the app's mapping of a pad point
  bool keepOnRelease;  // the delay rings out with its last values; the others go to (0, 0)
};

// Runs the sine through a unit: 0.3 s at the pad's centre, a sweep over the whole pad (a
// zigzag of 8 rows, 2 s), the release, and 1.5 s of what rings on. Letting go moves the
// voices back to the plain group as the mixer does, fading from one group to the other over
// 5 ms: the unit's input fades out while the same sine fades in beside it. Returns the
// high-passed left channel of the two together.
std::vector<float> sweep(const Pad& pad) {
  std::unique_ptr<EffectUnit> unit = pad.make();
  const int total = kRate * 38 / 10, releaseAt = kRate * 23 / 10, fade = kRate / 200;
  std::vector<float> out(static_cast<size_t>(total));
  std::vector<float> block(static_cast<size_t>(kBlock) * 2), plain(static_cast<size_t>(kBlock));
  pad.move(*unit, 0.0f, 0.0f);
  for (int at = 0; at < total; at += kBlock) {
    for (int i = 0; i < kBlock; ++i) {
      const int n = at + i;
      if (n % kMove == 0 && n >= kRate * 3 / 10 && n < releaseAt) {
        const double t = double(n - kRate * 3 / 10) / (2.0 * kRate);  // 0..1 along the zigzag
        const double row = std::floor(t * 8.0), along = t * 8.0 - row;
        const float x = float(int(row) % 2 ? 1.0 - 2.0 * along : -1.0 + 2.0 * along);
        pad.move(*unit, x, float(-1.0 + 2.0 * row / 7.0));
      }
      if (n == releaseAt && !pad.keepOnRelease) pad.move(*unit, 0.0f, 0.0f);
      const float level = n < releaseAt ? 1.0f : std::max(0.0f, 1.0f - float(n - releaseAt) / float(fade));
      // The sine comes in over 50 ms (a raised cosine): a sudden start would itself splash
      // above 1.5 kHz, and the delay and the reverb would repeat it.
      const double in = n < kRate / 20 ? 0.5 - 0.5 * std::cos(std::numbers::pi * n / (kRate / 20.0)) : 1.0;
      const float s = float(in * 0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * double(n) / kRate));
      block[size_t(i) * 2] = block[size_t(i) * 2 + 1] = level * s;
      plain[size_t(i)] = (1.0f - level) * s;
    }
    unit->process_rt(block.data(), kBlock);
    for (int i = 0; i < kBlock && at + i < total; ++i) out[size_t(at + i)] = block[size_t(i) * 2] + plain[size_t(i)];
  }
  return highPassed(out, kRate);
}

void set(EffectUnit& u, const char* name, float v) { u.setParameter_rt(u.parameterIndex(name), u.clampParameter(u.parameterIndex(name), v)); }

TEST(EffectSweep, NoEffectAddsAnythingAboveTheSineWhileSweptOrLetGo) {
  const auto filterMove = [](EffectUnit& u, float x, float y) {
    set(u, "cutoff", std::clamp((x + 1) * 9700 * 0.5f + 300, 300.0f, 10000.0f));
    set(u, "resonance", std::clamp((y + 1) * 1.5f, 0.0f, 3.0f));
  };
  const Pad pads[] = {
      {"low-pass", [] { return std::make_unique<BiquadFilterUnit>(BiquadFilterUnit::Mode::LowPass, kRate); },
       filterMove, false},
      {"high-pass", [] { return std::make_unique<BiquadFilterUnit>(BiquadFilterUnit::Mode::HighPass, kRate); },
       filterMove, false},
      {"delay", [] { return std::make_unique<EchoUnit>(kRate); },
       [](EffectUnit& u, float x, float y) {
         set(u, "delay", std::clamp((x + 1) * 200, 0.0f, 400.0f));
         set(u, "decay", std::clamp((y + 1) * 0.2f, 0.0f, 0.4f));
       },
       true},
      {"reverb", [] { return std::make_unique<ReverbUnit>(kRate); },
       [](EffectUnit& u, float x, float y) {
         set(u, "reverb", std::clamp(x * 2000, -2000.0f, 2000.0f));
         set(u, "reflections", std::clamp(y * 2000, -2000.0f, 2000.0f));
       },
       false},
  };
  const size_t release = size_t(kRate) * 23 / 10;
  for (const Pad& pad : pads) {
    const std::vector<float> high = sweep(pad);
    EXPECT_LE(loudestFrameDb(high, kRate, size_t(kRate / 10), release), -60.0) << pad.name << ", swept";
    // Letting go, the 5 ms fade of the voices from one group to the other reaches the output
    // through the effect too (the reverb's early reflections repeat it).
    EXPECT_LE(loudestFrameDb(high, kRate, release, high.size()), -60.5) << pad.name << ", let go";
  }
}

// The most resonant low-pass and high-pass stand at most 6 dB over their pass band: steady
// sines from an octave below to an octave above the cut-off, the gain of the loudest.
TEST(EffectSweep, FullResonancePeaksAtSixDecibels) {
  for (auto mode : {BiquadFilterUnit::Mode::LowPass, BiquadFilterUnit::Mode::HighPass}) {
    double loudest = 0.0;
    for (double hz = 500.0; hz <= 2000.0; hz *= 1.01) {
      BiquadFilterUnit unit(mode, kRate);
      set(unit, "cutoff", 1000.0f);
      set(unit, "resonance", 3.0f);
      std::vector<float> block(size_t(kBlock) * 2);
      double in = 0.0, out = 0.0;
      for (int at = 0, n = 0; at < kRate / 5; at += kBlock) {
        for (int i = 0; i < kBlock; ++i, ++n)
          block[size_t(i) * 2] = block[size_t(i) * 2 + 1] = float(std::sin(2.0 * std::numbers::pi * hz * n / kRate));
        const std::vector<float> dry = block;
        unit.process_rt(block.data(), kBlock);
        if (at < kRate / 10) continue;  // settled
        for (int i = 0; i < kBlock; ++i) in += double(dry[size_t(i) * 2]) * dry[size_t(i) * 2], out += double(block[size_t(i) * 2]) * block[size_t(i) * 2];
      }
      loudest = std::max(loudest, 10.0 * std::log10(out / in));
    }
    EXPECT_LE(loudest, 6.05) << (mode == BiquadFilterUnit::Mode::LowPass ? "low-pass" : "high-pass");
    EXPECT_GT(loudest, 5.5) << "still resonant";
  }
}

}  // namespace
}  // namespace qv::test
