// What a change of sound adds where a plain low sine has no energy: an 8th-order Butterworth
// high-pass at 1.5 kHz (four cookbook sections; a sine near 220 Hz comes out near -140 dBFS,
// so whatever is left is what the processing added), and the loudest 5 ms frame of a signal.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace qv::test {

inline std::vector<float> highPassed(const std::vector<float>& x, int rate) {
  std::vector<double> y(x.begin(), x.end());
  const double qs[] = {0.5098, 0.6013, 0.9000, 2.5629};
  for (double q : qs) {
    const double w0 = 2.0 * std::numbers::pi * 1500.0 / rate, cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha, b0 = (1.0 + cw) / 2.0 / a0, b1 = -(1.0 + cw) / a0, b2 = b0;
    const double a1 = -2.0 * cw / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : y) {
      const double out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = out;
      v = out;
    }
  }
  return std::vector<float>(y.begin(), y.end());
}

// The loudest 5 ms frame of x[from, to), in dBFS (RMS, a full-scale sine = 0 dB).
inline double loudestFrameDb(const std::vector<float>& x, int rate, size_t from, size_t to = ~size_t(0)) {
  const size_t frame = size_t(rate) / 200;
  double worst = 0.0;
  for (size_t at = from; at + frame <= std::min(to, x.size()); at += frame) {
    double s = 0.0;
    for (size_t i = at; i < at + frame; ++i) s += double(x[i]) * x[i];
    worst = std::max(worst, s / double(frame));
  }
  return 10.0 * std::log10(std::max(worst * 2.0, 1e-30));
}

}  // namespace qv::test
