// Musical rules on the audio itself: tonal loops are in the preset's key (so any two of a
// preset agree), and the six loops of a group are clearly different from each other.

#include "tests/tools/soundgen/SoundAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <sstream>

namespace qv::soundgen::test {
namespace {

std::vector<int> scaleOf(const std::string& key) {
  static const std::map<std::string, int> tonics = {{"C", 0}, {"C#", 1},  {"Db", 1}, {"D", 2}, {"Eb", 3},
                                                    {"E", 4}, {"F", 5},   {"F#", 6}, {"G", 7}, {"Ab", 8},
                                                    {"A", 9}, {"Bb", 10}, {"B", 11}};
  std::istringstream in(key);
  std::string tonic, mode;
  in >> tonic >> mode;
  std::vector<int> steps = {0, 2, 3, 5, 7, 8, 10};
  if (mode == "major") {
    steps = {0, 2, 4, 5, 7, 9, 11};
  } else if (mode == "dorian") {
    steps = {0, 2, 3, 5, 7, 9, 10};
  }
  const auto it = tonics.find(tonic);
  if (it == tonics.end()) {
    return {};
  }
  for (int& s : steps) {
    s = (s + it->second) % 12;
  }
  return steps;
}

double inScale(const std::vector<double>& pcs, const std::vector<int>& scale, int shift) {
  const double total = std::accumulate(pcs.begin(), pcs.end(), 0.0);
  double in = 0.0;
  for (int s : scale) {
    in += pcs[static_cast<size_t>((s + shift) % 12)];
  }
  return total > 0 ? in / total : 0.0;
}

// Lead, pad and vox loops: most of their pitched energy is on the key's notes, and the
// declared key fits at least as well as any transposition of it (a wrong key would not).
// Bass loops are left out: their short low notes are too wide in frequency for a pitch-class
// spectrum to be meaningful (a 16th note at 45 Hz spreads over three semitones).
TEST(SoundMusic, TonalLoopsFollowThePresetKey) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object());
  for (const auto& p : m["presets"]) {
    const std::vector<int> scale = scaleOf(p["key"]);
    ASSERT_EQ(scale.size(), 7u) << p["key"];
    for (size_t g : {2u, 3u, 6u}) {
      for (const auto& path : p["groups"][g]["clips"]) {
        const auto pcs = chroma(powerSpectrum(loadClip(path), 65536), 65536);
        const double declared = inScale(pcs, scale, 0);
        EXPECT_GE(declared, 0.75) << path;
        for (int shift = 1; shift < 12; ++shift) {
          EXPECT_GE(declared + 0.02, inScale(pcs, scale, shift))
              << path << " fits the key shifted by " << shift;
        }
      }
    }
  }
}

struct Features {
  std::vector<double> low;   // RMS per sixteenth below about 200 Hz (kicks, basses), z-scored
  std::vector<double> high;  // RMS per sixteenth above about 2 kHz (hats, claps, air), z-scored
  double centroid = 0.0;
  std::vector<double> pcs;  // chroma, unit length
};

void zscore(std::vector<double>& v) {
  const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
  double var = 0.0;
  for (double x : v) {
    var += (x - mean) * (x - mean);
  }
  const double sd = std::sqrt(var / static_cast<double>(v.size())) + 1e-12;
  for (double& x : v) {
    x = (x - mean) / sd;
  }
}

Features featuresOf(const Clip& c, double bpm) {
  Features f;
  const double step = 44100.0 * 60.0 / bpm / 4.0;
  const size_t steps = static_cast<size_t>(std::llround(static_cast<double>(c.frames) / step));
  const double aLow = 1.0 - std::exp(-2.0 * M_PI * 200.0 / 44100.0);
  const double aHigh = 1.0 - std::exp(-2.0 * M_PI * 2000.0 / 44100.0);
  double zLow = 0.0, zHigh = 0.0;
  for (size_t s = 0; s < steps; ++s) {
    const size_t a = static_cast<size_t>(static_cast<double>(s) * step);
    const size_t b = std::min(c.left.size(), static_cast<size_t>(static_cast<double>(s + 1) * step));
    double eLow = 0.0, eHigh = 0.0;
    for (size_t i = a; i < b; ++i) {
      const double x = 0.5 * (static_cast<double>(c.left[i]) + c.right[i]);
      zLow += aLow * (x - zLow);
      zHigh += aHigh * (x - zHigh);
      eLow += zLow * zLow;
      eHigh += (x - zHigh) * (x - zHigh);
    }
    f.low.push_back(std::sqrt(eLow / static_cast<double>(std::max<size_t>(1, b - a))));
    f.high.push_back(std::sqrt(eHigh / static_cast<double>(std::max<size_t>(1, b - a))));
  }
  zscore(f.low);
  zscore(f.high);
  const auto spectrum = powerSpectrum(c);
  f.centroid = spectralCentroid(spectrum);
  f.pcs = chroma(spectrum);
  const double norm = std::sqrt(std::inner_product(f.pcs.begin(), f.pcs.end(), f.pcs.begin(), 0.0)) + 1e-12;
  for (double& v : f.pcs) {
    v /= norm;
  }
  return f;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = std::min(a.size(), b.size());
  double s = 0.0;
  for (size_t i = 0; i < n; ++i) {
    s += a[i] * b[i];
  }
  return s / static_cast<double>(n);
}

// Two loops are near copies when they have the same rhythm in the lows and in the highs,
// the same brightness and the same notes. No two loops of a group may be.
TEST(SoundMusic, LoopsOfAGroupAreNotNearCopies) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object());
  for (const auto& p : m["presets"]) {
    const double bpm = p["bpm"];
    for (const auto& g : p["groups"]) {
      std::vector<Features> fs;
      for (const auto& path : g["clips"]) {
        fs.push_back(featuresOf(loadClip(path), bpm));
      }
      for (size_t a = 0; a < fs.size(); ++a) {
        for (size_t b = a + 1; b < fs.size(); ++b) {
          const double low = correlation(fs[a].low, fs[b].low);
          const double high = correlation(fs[a].high, fs[b].high);
          const double brightness = std::fabs(std::log(fs[a].centroid / fs[b].centroid));
          const double notes = std::inner_product(fs[a].pcs.begin(), fs[a].pcs.end(), fs[b].pcs.begin(), 0.0);
          const bool copy = low > 0.9 && high > 0.9 && brightness < std::log(1.2) && notes > 0.97;
          EXPECT_FALSE(copy) << g["clips"][a] << " and " << g["clips"][b] << ": low rhythm " << low
                             << ", high rhythm " << high << ", brightness ratio " << std::exp(brightness)
                             << ", notes " << notes;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qv::soundgen::test
