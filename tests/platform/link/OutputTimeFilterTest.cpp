// The output clock's map to host time: a line through jittered hand-overs lands on the true
// time of a frame, hours into a run on a clock of days (where sums that are not centred lose
// the microseconds), finds a device that runs off its nominal rate, and starts over when the
// engine's clock does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/link/OutputTimeFilter.h"

using qv::link::OutputTimeFilter;

namespace {

constexpr double kMicrosPerFrame = 1e6 / 44100;

// Hand-overs of 256-frame blocks from `firstFrame`, woken up to +-400 us off the true time.
int64_t feed(OutputTimeFilter& f, uint64_t firstFrame, int64_t hostAtZero, int blocks) {
  uint32_t noise = 12345;
  int64_t worst = 0;
  for (int i = 0; i < blocks; ++i) {
    const uint64_t frame = firstFrame + uint64_t(i) * 256;
    const int64_t truth = hostAtZero + int64_t(std::llround(double(frame) * kMicrosPerFrame));
    noise = noise * 1664525u + 1013904223u;
    const int64_t jitter = int64_t(noise >> 16) % 801 - 400;
    const int64_t fitted = f.add(frame, truth + jitter, kMicrosPerFrame);
    if (i >= OutputTimeFilter::kPoints) worst = std::max<int64_t>(worst, std::llabs(fitted - truth));
  }
  return worst;
}

}  // namespace

TEST(OutputTimeFilter, FitsTheTrueTimeThroughTheJitter) {
  struct Case {
    const char* what;
    uint64_t firstFrame;
    int64_t hostAtZero;
  };
  for (Case c : {Case{"fresh start", 0, 1'000'000}, Case{"ten hours in, host clock at 60 days", 1'587'600'000ull,
                                                           int64_t(60) * 86400 * 1'000'000}}) {
    SCOPED_TRACE(c.what);
    OutputTimeFilter f;
    EXPECT_LT(feed(f, c.firstFrame, c.hostAtZero, 3 * OutputTimeFilter::kPoints), 60);
    EXPECT_NEAR(f.slope(), kMicrosPerFrame, 0.01);
  }
}

TEST(OutputTimeFilter, FollowsADeviceOffItsNominalRate) {
  // 100 ppm slow: after the window fills, the fitted slope is the device's, not the nominal.
  OutputTimeFilter f;
  const double real = kMicrosPerFrame * 1.0001;
  int64_t worst = 0;
  for (int i = 0; i < 2 * OutputTimeFilter::kPoints; ++i) {
    const uint64_t frame = uint64_t(i) * 256;
    const int64_t truth = int64_t(std::llround(double(frame) * real));
    const int64_t fitted = f.add(frame, truth, kMicrosPerFrame);
    if (i >= OutputTimeFilter::kPoints) worst = std::max<int64_t>(worst, std::llabs(fitted - truth));
  }
  EXPECT_NEAR(f.slope(), real, 1e-5);
  EXPECT_LE(worst, 1);
}

TEST(OutputTimeFilter, StartsOverWhenTheClockGoesBack) {
  OutputTimeFilter f;
  feed(f, 0, 0, 100);
  EXPECT_EQ(f.count(), 100);
  f.add(0, 5'000'000, kMicrosPerFrame);  // a new engine: frame 0 again, much later
  EXPECT_EQ(f.count(), 1);
  // The old pairs are gone: the fit is the new pair's, 256 frames on.
  EXPECT_NEAR(double(f.add(256, 5'000'000 + 5805, kMicrosPerFrame)), 5'000'000 + 5805, 1);
}
