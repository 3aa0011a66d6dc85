#include "tools/soundgen/render/Leveler.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace qv::soundgen {

double integratedLoudness(const StereoBuffer& buf) {
  ebur128_state* st = ebur128_init(2, kSampleRate, EBUR128_MODE_I);
  if (st == nullptr) {
    return -200.0;
  }
  constexpr int64_t kChunk = 8192;
  std::vector<float> interleaved(static_cast<size_t>(kChunk) * 2);
  for (int64_t at = 0; at < buf.frames(); at += kChunk) {
    const int64_t n = std::min(kChunk, buf.frames() - at);
    for (int64_t i = 0; i < n; ++i) {
      interleaved[static_cast<size_t>(2 * i)] = buf.left[static_cast<size_t>(at + i)];
      interleaved[static_cast<size_t>(2 * i + 1)] = buf.right[static_cast<size_t>(at + i)];
    }
    ebur128_add_frames_float(st, interleaved.data(), static_cast<size_t>(n));
  }
  double out = -200.0;
  if (ebur128_loudness_global(st, &out) != EBUR128_SUCCESS || !std::isfinite(out)) {
    out = -200.0;
  }
  ebur128_destroy(&st);
  return out;
}

void limitPeaks(StereoBuffer& buf, float ceiling, bool circular) {
  const int64_t n = buf.frames();
  if (n == 0 || buf.peak() <= ceiling) {
    return;
  }
  const int64_t look = 66;  // 1.5 ms
  auto at = [&](int64_t i) {
    if (circular) {
      return static_cast<size_t>(((i % n) + n) % n);
    }
    return static_cast<size_t>(std::clamp<int64_t>(i, 0, n - 1));
  };
  // The gain each sample needs on its own.
  std::vector<float> need(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    const float p =
        std::max(std::fabs(buf.left[static_cast<size_t>(i)]), std::fabs(buf.right[static_cast<size_t>(i)]));
    need[static_cast<size_t>(i)] = p > ceiling ? ceiling / p : 1.0f;
  }
  // Minimum over +-look frames: every sample a ramp touches already has the reduction...
  std::vector<float> held(static_cast<size_t>(n), 1.0f);
  for (int64_t i = 0; i < n; ++i) {
    if (need[static_cast<size_t>(i)] >= 1.0f) {
      continue;
    }
    for (int64_t k = -look; k <= look; ++k) {
      float& h = held[at(i + k)];
      h = std::min(h, need[static_cast<size_t>(i)]);
    }
  }
  // ...so a moving average over +-look/2 stays at or below each sample's need and is smooth.
  std::vector<float> smooth(static_cast<size_t>(n));
  const int64_t half = look / 2;
  double sum = 0.0;
  for (int64_t k = -half; k <= half; ++k) {
    sum += held[at(k)];
  }
  for (int64_t i = 0; i < n; ++i) {
    smooth[static_cast<size_t>(i)] = static_cast<float>(sum / static_cast<double>(2 * half + 1));
    sum += held[at(i + half + 1)] - held[at(i - half)];
  }
  // Release: recover slowly after a peak (a fast recovery would distort low notes).
  const float rel = static_cast<float>(1.0 - std::exp(-1.0 / (0.06 * kSampleRate)));
  float g = 1.0f;
  const int passes = circular ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (int64_t i = 0; i < n; ++i) {
      const float target = smooth[static_cast<size_t>(i)];
      g = std::min(target, g + (1.0f - g) * rel);
      if (pass == passes - 1) {
        buf.left[static_cast<size_t>(i)] *= g;
        buf.right[static_cast<size_t>(i)] *= g;
      }
    }
  }
  // Rounding in the moving average can leave a hair over the ceiling: clamp the last bit.
  for (int64_t i = 0; i < n; ++i) {
    buf.left[static_cast<size_t>(i)] = std::clamp(buf.left[static_cast<size_t>(i)], -ceiling, ceiling);
    buf.right[static_cast<size_t>(i)] = std::clamp(buf.right[static_cast<size_t>(i)], -ceiling, ceiling);
  }
}

LevelReport measure(const StereoBuffer& buf) { return {integratedLoudness(buf), gainToDb(buf.peak())}; }

LevelReport levelToLoudness(StereoBuffer& buf, double targetLufs, double ceilingDb, bool circular) {
  const float ceiling = dbToGain(ceilingDb);
  for (int round = 0; round < 10; ++round) {
    const double lufs = integratedLoudness(buf);
    if (lufs <= -199.0) {
      return levelToPeak(buf, ceilingDb);
    }
    if (std::fabs(lufs - targetLufs) < 0.05) {
      break;
    }
    buf.scale(dbToGain(targetLufs - lufs));
    limitPeaks(buf, ceiling, circular);
  }
  // A clip that was already at its loudness still has to respect the ceiling.
  limitPeaks(buf, ceiling, circular);
  return measure(buf);
}

LevelReport levelToPeak(StereoBuffer& buf, double peakDb) {
  const float p = buf.peak();
  if (p > 0.0f) {
    buf.scale(dbToGain(peakDb) / p);
  }
  return measure(buf);
}

}  // namespace qv::soundgen
