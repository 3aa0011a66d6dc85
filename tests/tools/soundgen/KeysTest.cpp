// The keys instruments the piano plays: every preset lists a sample every three semitones
// from C1 to C7, each a mono FLAC that rises from silence and dies away in a release tail that
// ends on silence.

#include "tests/tools/soundgen/SoundAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qv::soundgen::test {
namespace {

double rms(const Clip& c, int64_t from, int64_t to) {
  double sum = 0;
  for (int64_t i = from; i < to; ++i) sum += double(c.left[size_t(i)]) * c.left[size_t(i)];
  return std::sqrt(sum / double(std::max<int64_t>(1, to - from)));
}

TEST(SoundKeys, EveryPresetHasSamplesEveryThreeSemitonesWithAReleaseTail) {
  const auto m = loadManifest();
  ASSERT_TRUE(m.is_object());
  for (const auto& p : m["presets"]) {
    SCOPED_TRACE(p.value("name", ""));
    ASSERT_TRUE(p.contains("keys"));
    ASSERT_EQ(p["keys"].size(), 25u);
    for (size_t i = 0; i < p["keys"].size(); ++i) {
      const auto& k = p["keys"][i];
      EXPECT_EQ(k["root"].get<int>(), 24 + 3 * int(i));
      const Clip c = loadClip(k["clip"].get<std::string>());
      ASSERT_TRUE(c.ok) << k["clip"];
      EXPECT_EQ(c.channels, 1) << c.path;
      EXPECT_EQ(c.rate, 44100) << c.path;
      // Held for up to 1.4 s (plucks and bells die away sooner), then released.
      ASSERT_GT(c.frames, int64_t(0.4 * 44100)) << c.path;
      EXPECT_LT(c.frames, int64_t(4.0 * 44100)) << c.path;
      EXPECT_LT(std::fabs(c.left.front()), 0.01f) << c.path;
      EXPECT_EQ(c.left.back(), 0.0f) << c.path;
      const double body = rms(c, int64_t(0.05 * 44100), int64_t(0.3 * 44100));
      const double tail = rms(c, c.frames - 441, c.frames);
      EXPECT_GT(body, 0.01) << c.path;
      EXPECT_LT(tail, body * 0.05) << c.path;
      EXPECT_LE(peakLinear(c), 0.36) << c.path;
    }
  }
}

}  // namespace
}  // namespace qv::soundgen::test
