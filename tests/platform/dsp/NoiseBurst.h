// Feeding an effect unit a burst of noise and then silence, for the tests of how a unit rings
// out: stereo blocks of 256 frames at 44.1 kHz, the same noise on both channels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dsp/EffectUnit.h"

namespace qv::test {

inline constexpr int kBurstRate = 44100, kBurstBlock = 256;

// Sets a unit's parameter by name, clamped as the mixer clamps it.
inline void setParameter(EffectUnit& u, const char* name, float v) {
  u.setParameter_rt(u.parameterIndex(name), u.clampParameter(u.parameterIndex(name), v));
}

// `seconds` through the unit: noise for the first `burst` seconds, then silence; returns the
// left channel.
inline std::vector<float> runNoiseBurst(EffectUnit& unit, double seconds, double burst, uint32_t seed = 7) {
  const int total = int(seconds * kBurstRate) / kBurstBlock * kBurstBlock, loud = int(burst * kBurstRate);
  std::vector<float> out(static_cast<size_t>(total)), block(static_cast<size_t>(kBurstBlock) * 2);
  for (int at = 0; at < total; at += kBurstBlock) {
    for (int i = 0; i < kBurstBlock; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float s = at + i < loud ? float(seed >> 8) / float(1 << 24) - 0.5f : 0.0f;
      block[size_t(i) * 2] = block[size_t(i) * 2 + 1] = s;
    }
    unit.process_rt(block.data(), kBurstBlock);
    for (int i = 0; i < kBurstBlock; ++i) out[size_t(at + i)] = block[size_t(i) * 2];
  }
  return out;
}

}  // namespace qv::test
