// Measures of a processed signal for the unit tests and the shifter benchmark: distortion and
// noise beside known tones, the frequency of the strongest line, what became of a train of
// clicks, and where a tone burst starts. Mono float signals at any rate; plain functions.
#pragma once

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace qv::test {

// THD+N beside known tones: in each frame of `frame` samples of x[from, to), a least-squares
// fit of a sine and a cosine at each frequency (the small normal equations solved directly,
// so the tones need not fall on bins); the residual's power over the signal's power, summed
// over the frames, in dB. Fitting frame by frame (46 ms at 2048 frames and 44.1 kHz) lets a
// tone's phase drift slowly, as any shifter's may, while warble and rattle within a frame
// count in full.
inline double residualDb(const std::vector<float>& x, size_t from, size_t to, const std::vector<double>& hz,
                         double rate, size_t frame = 2048) {
  const size_t k = hz.size() * 2;
  double total = 0.0, residual = 0.0;
  std::vector<double> ata(k * k), atb(k), row(k), c(k);
  for (size_t start = from; start + frame <= to; start += frame) {
    std::fill(ata.begin(), ata.end(), 0.0);
    std::fill(atb.begin(), atb.end(), 0.0);
    double power = 0.0;
    for (size_t n = start; n < start + frame; ++n) {
      for (size_t i = 0; i < hz.size(); ++i) {
        const double ph = 2.0 * std::numbers::pi * hz[i] * double(n - start) / rate;
        row[2 * i] = std::sin(ph);
        row[2 * i + 1] = std::cos(ph);
      }
      for (size_t a = 0; a < k; ++a) {
        atb[a] += row[a] * x[n];
        for (size_t b = 0; b < k; ++b) ata[a * k + b] += row[a] * row[b];
      }
      power += double(x[n]) * x[n];
    }
    c = atb;  // solve ata * c = atb
    for (size_t p = 0; p < k; ++p) {
      const double d = ata[p * k + p];
      for (size_t b = 0; b < k; ++b) ata[p * k + b] /= d;
      c[p] /= d;
      for (size_t r = 0; r < k; ++r) {
        if (r == p) continue;
        const double f = ata[r * k + p];
        for (size_t b = 0; b < k; ++b) ata[r * k + b] -= f * ata[p * k + b];
        c[r] -= f * c[p];
      }
    }
    double fitted = 0.0;  // the fit's projection: c . atb
    for (size_t a = 0; a < k; ++a) fitted += c[a] * atb[a];
    total += power;
    residual += std::max(power - fitted, 0.0);
  }
  return 10.0 * std::log10(std::max(residual, total * 1e-12) / std::max(total, 1e-30));
}

// The frequency near `guess` (within +-100 cents) whose sine fits x[from, to) best, to a
// tenth of a cent: a coarse scan, then a golden-section search around the best point.
inline double strongestLineHz(const std::vector<float>& x, size_t from, size_t to, double guess, double rate) {
  auto power = [&](double f) {
    double s = 0.0, c = 0.0;
    for (size_t n = from; n < to; ++n) {
      const double ph = 2.0 * std::numbers::pi * f * double(n - from) / rate;
      s += x[n] * std::sin(ph);
      c += x[n] * std::cos(ph);
    }
    return s * s + c * c;
  };
  double best = 0.0, bestCents = 0.0;
  for (double cents = -100.0; cents <= 100.0; cents += 2.0) {
    const double p = power(guess * std::exp2(cents / 1200.0));
    if (p > best) best = p, bestCents = cents;
  }
  double lo = bestCents - 2.0, hi = bestCents + 2.0;
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  while (hi - lo > 0.05) {
    const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    if (power(guess * std::exp2(a / 1200.0)) > power(guess * std::exp2(b / 1200.0)))
      hi = b;
    else
      lo = a;
  }
  return guess * std::exp2((lo + hi) / 2400.0);
}

// The true peak of interleaved stereo in dBTP, as a loudness meter reads it (libebur128's
// 4x oversampling meter).
inline double truePeakDb(const std::vector<float>& stereo, unsigned rate = 44100) {
  ebur128_state* st = ebur128_init(2, rate, EBUR128_MODE_TRUE_PEAK);
  ebur128_add_frames_float(st, stereo.data(), stereo.size() / 2);
  double l = 0.0, r = 0.0;
  ebur128_true_peak(st, 0, &l);
  ebur128_true_peak(st, 1, &r);
  ebur128_destroy(&st);
  return 20.0 * std::log10(std::max({l, r, 1e-12}));
}

// Integrated loudness of interleaved stereo in LUFS.
inline double loudnessLufs(const std::vector<float>& stereo, unsigned rate = 44100) {
  ebur128_state* st = ebur128_init(2, rate, EBUR128_MODE_I);
  ebur128_add_frames_float(st, stereo.data(), stereo.size() / 2);
  double lufs = 0.0;
  ebur128_loudness_global(st, &lufs);
  ebur128_destroy(&st);
  return lufs;
}

// THD+N as a tracking analyser reads it: the tones' common pitch is first found from the
// first one's strongest line (a shifter may land a cent or two off), then residualDb at it.
inline double trackedResidualDb(const std::vector<float>& x, size_t from, size_t to, std::vector<double> hz,
                                double rate) {
  const double scale = strongestLineHz(x, from, std::min(to, from + 16384), hz[0], rate) / hz[0];
  for (double& f : hz) f *= scale;
  return residualDb(x, from, to, hz, rate);
}

inline double centsBetween(double hz, double reference) { return 1200.0 * std::log2(hz / reference); }

// A click: a 3 ms ping (2 kHz under a Hann window, peak `level`) starting at `at`: the shape
// of a drum's attack, short and broad in frequency.
inline void addClick(std::vector<float>& x, size_t at, float level = 0.8f, double rate = 44100.0) {
  const size_t n = size_t(0.003 * rate);
  for (size_t i = 0; i < n && at + i < x.size(); ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n));
    x[at + i] += level * float(w * std::sin(2.0 * std::numbers::pi * 2000.0 * double(i) / rate));
  }
}

struct ClickCount {
  int lost = 0;     // no peak where the click should be
  int doubled = 0;  // two peaks 3 ms or more apart, or one spread over more than 10 ms
};

// Looks for each click (input positions `at`, heard `delay` frames later) in y. The envelope
// is the peak of |y| in 1 ms cells; a click is found when its window (-5 ms .. +30 ms around
// where it should be) holds a cell above a quarter of the median click peak. It counts as
// doubled when two cells above half its peak, 3 ms or more apart, have a cell below a quarter
// of it between them, or when the cells above half its peak span more than 10 ms.
inline ClickCount countClicks(const std::vector<float>& y, const std::vector<size_t>& at, double delay,
                              double rate) {
  const size_t cell = size_t(rate * 0.001);
  std::vector<float> env(y.size() / cell + 1, 0.0f);
  for (size_t n = 0; n < y.size(); ++n) env[n / cell] = std::max(env[n / cell], std::fabs(y[n]));
  const long before = 5, after = 30;
  std::vector<float> peaks;
  std::vector<std::pair<long, long>> windows;
  for (size_t a : at) {
    const long centre = long((double(a) + delay) / double(cell));
    const long lo = std::max(0L, centre - before), hi = std::min(long(env.size()) - 1, centre + after);
    windows.push_back({lo, hi});
    float p = 0.0f;
    for (long c = lo; c <= hi; ++c) p = std::max(p, env[size_t(c)]);
    peaks.push_back(p);
  }
  std::vector<float> sorted = peaks;
  std::sort(sorted.begin(), sorted.end());
  const float median = sorted.empty() ? 0.0f : sorted[sorted.size() / 2];
  ClickCount count;
  for (size_t i = 0; i < at.size(); ++i) {
    if (peaks[i] < 0.25f * median) {
      ++count.lost;
      continue;
    }
    const auto [lo, hi] = windows[i];
    long first = -1, last = -1, hump = -1;
    bool dipped = false, twice = false;
    for (long c = lo; c <= hi; ++c) {
      const float e = env[size_t(c)];
      if (e >= 0.5f * peaks[i]) {
        if (hump >= 0 && dipped && c - hump >= 3) twice = true;
        hump = c;
        dipped = false;
        if (first < 0) first = c;
        last = c;
      } else if (e < 0.25f * peaks[i] && hump >= 0) {
        dipped = true;
      }
    }
    if (twice || last - first + 1 > 10) ++count.doubled;
  }
  return count;
}

// Frames from each burst's onset in x (positions `onsets`) to where y first reaches half the
// burst's level, the largest over all bursts.
inline double burstDelayFrames(const std::vector<float>& y, const std::vector<size_t>& onsets, float level,
                               size_t search) {
  double worst = 0.0;
  for (size_t at : onsets) {
    size_t n = at;
    while (n < std::min(y.size(), at + search) && std::fabs(y[n]) < 0.5f * level) ++n;
    worst = std::max(worst, double(n - at));
  }
  return worst;
}

}  // namespace qv::test
