// Levels: peaks under -1 dBFS, each group inside its loudness window, and the full mix
// (every group's first loop plus a one-shot) under 0 dBFS.

#include "tests/tools/soundgen/SoundAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qv::soundgen::test {
namespace {

TEST(SoundLevels, LoopsSitInTheirGroupWindowWithPeaksUnderMinusOne) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object());
  for (const auto& p : m["presets"]) {
    for (size_t g = 0; g < 7; ++g) {
      for (const auto& path : p["groups"][g]["clips"]) {
        const Clip c = loadClip(path);
        ASSERT_TRUE(c.ok) << path;
        const double lufs = loudnessLufs(c);
        EXPECT_GE(lufs, kGroupWindows[g].low) << path;
        EXPECT_LE(lufs, kGroupWindows[g].high) << path;
        EXPECT_LE(peakDb(c), -1.0) << path;
      }
    }
    for (const auto& path : p["shots"]) {
      const Clip c = loadClip(path);
      ASSERT_TRUE(c.ok) << path;
      EXPECT_LE(peakDb(c), -1.0) << path;
      EXPECT_GT(loudnessLufs(c), -30.0) << path << " is too quiet to be heard over the loops";
    }
  }
}

// The worst case: the loudest one-shot landing on the loudest moment of the loops. The
// bound holds for every moment a one-shot may start at.
TEST(SoundLevels, FirstLoopsOfAllGroupsPlusAnyShotStayUnderFullScale) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object());
  for (const auto& p : m["presets"]) {
    SCOPED_TRACE(p.value("name", ""));
    std::vector<double> l, r;
    for (size_t g = 0; g < 7; ++g) {
      const Clip c = loadClip(p["groups"][g]["clips"][0]);
      ASSERT_TRUE(c.ok);
      if (l.empty()) {
        l.assign(c.left.size(), 0.0);
        r.assign(c.right.size(), 0.0);
      }
      ASSERT_EQ(c.left.size(), l.size());
      for (size_t i = 0; i < l.size(); ++i) {
        l[i] += c.left[i];
        r[i] += c.right[i];
      }
    }
    double loops = 0.0;
    for (size_t i = 0; i < l.size(); ++i) {
      loops = std::max({loops, std::fabs(l[i]), std::fabs(r[i])});
    }
    double shot = 0.0;
    for (const auto& path : p["shots"]) {
      shot = std::max(shot, peakLinear(loadClip(path)));
    }
    EXPECT_LT(loops + shot, 1.0) << "loops " << 20 * std::log10(loops) << " dBFS, shot "
                                 << 20 * std::log10(shot) << " dBFS";
    // Also the plain case of everything started together.
    const Clip first = loadClip(p["shots"][0]);
    double together = 0.0;
    for (size_t i = 0; i < first.left.size() && i < l.size(); ++i) {
      together = std::max({together, std::fabs(l[i] + first.left[i]), std::fabs(r[i] + first.right[i])});
    }
    EXPECT_LT(together, 1.0);
  }
}

}  // namespace
}  // namespace qv::soundgen::test
