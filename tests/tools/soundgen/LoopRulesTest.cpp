// Loop rules: every loop of a preset is exactly as long as its master loop (whole bars),
// and loops are seamless, so playing one twice in a row has no click at the seam.

#include "tests/tools/soundgen/SoundAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace qv::soundgen::test {
namespace {

// The largest second difference right at the seam against the largest one in the few
// milliseconds around it: a step (a cut tail, a filter state that jumps) is a spike there.
struct Seam {
  double atSeam = 0.0;
  double around = 0.0;
};

Seam seamOf(const std::vector<float>& x) {
  const size_t n = x.size();
  auto at = [&](long i) {
    return static_cast<double>(
        x[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))]);
  };
  auto d2 = [&](long i) { return std::fabs(at(i + 1) - 2.0 * at(i) + at(i - 1)); };
  Seam s;
  s.atSeam = std::max(d2(0), d2(static_cast<long>(n) - 1));
  for (long k = 2; k < 300; ++k) {
    s.around = std::max({s.around, d2(k - 1), d2(static_cast<long>(n) - k)});
  }
  return s;
}

void expectSeamless(const Clip& c) {
  for (const auto* ch : {&c.left, &c.right}) {
    const Seam s = seamOf(*ch);
    EXPECT_LE(s.atSeam, 2.0 * s.around + 1e-3) << c.path << ": click at the loop seam";
  }
}

TEST(SoundLoops, EveryLoopHasTheMasterLoopsFrameCountOfWholeBars) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object());
  for (const auto& p : m["presets"]) {
    SCOPED_TRACE(p.value("name", ""));
    const double bpm = p["bpm"];
    const int bars = p.value("bars", 4);
    const Clip master = loadClip(p["groups"][0]["clips"][0]);
    ASSERT_TRUE(master.ok);
    const double frameBars = static_cast<double>(master.frames) / (44100.0 * 60.0 / bpm * 4.0);
    EXPECT_NEAR(frameBars, bars, 1e-4) << "the master loop must be a whole number of bars";
    EXPECT_EQ(master.frames, std::llround(bars * 4 * 60.0 * 44100.0 / bpm));
    for (const auto& g : p["groups"]) {
      for (const auto& path : g["clips"]) {
        const Clip c = loadClip(path);
        EXPECT_EQ(c.frames, master.frames) << path;
      }
    }
  }
}

TEST(SoundLoops, PlayingALoopTwiceInARowHasNoStepAtTheSeam) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object());
  for (const auto& p : m["presets"]) {
    for (const auto& g : p["groups"]) {
      for (const auto& path : g["clips"]) {
        const Clip c = loadClip(path);
        ASSERT_TRUE(c.ok) << path;
        expectSeamless(c);
      }
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(assetsDir() + "/Audio/78Preset")) {
    if (entry.path().stem().string().find('_') != std::string::npos) {
      expectSeamless(loadClip(entry.path().string()));
    }
  }
}

double rmsDb(const Clip& c, size_t from, size_t to) {
  double e = 0.0;
  for (size_t i = from; i < to && i < c.left.size(); ++i) {
    e += static_cast<double>(c.left[i]) * c.left[i] + static_cast<double>(c.right[i]) * c.right[i];
  }
  return 10.0 * std::log10(e / (2.0 * static_cast<double>(to - from)) + 1e-20);
}

// The fx group is held: its loop sounds from its start only while a pad is down, often for
// a beat or two. So it must be heard at once, not build up from silence over four bars.
TEST(SoundLoops, HeldFxLoopsAreHeardFromTheirFirstBeat) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object());
  for (const auto& p : m["presets"]) {
    for (const auto& path : p["groups"][4]["clips"]) {
      const Clip c = loadClip(path);
      ASSERT_TRUE(c.ok) << path;
      const double first = rmsDb(c, 0, static_cast<size_t>(0.35 * c.rate));
      EXPECT_GT(first, rmsDb(c, 0, c.left.size()) - 12.0)
          << path << " is nearly silent when a pad is first held";
    }
  }
}

// The detector itself: a loop cut without folding its tail back is caught.
TEST(SoundLoops, SeamCheckCatchesACutTail) {
  Clip c;
  const size_t n = 44100;
  c.left.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // A decaying 220 Hz tone that is still sounding at the end, restarting at zero.
    c.left[i] = static_cast<float>(0.3 * std::exp(-static_cast<double>(i) / 30000.0) *
                                   std::sin(2 * M_PI * 220.0 * i / 44100.0 + 0.4));
  }
  EXPECT_GT(seamOf(c.left).atSeam, 2.0 * seamOf(c.left).around + 1e-3);
  for (size_t i = 0; i < n; ++i) {
    c.left[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 220.0 * static_cast<double>(i) / 44100.0));
  }
  EXPECT_LE(seamOf(c.left).atSeam, 2.0 * seamOf(c.left).around + 1e-3);
}

}  // namespace
}  // namespace qv::soundgen::test
