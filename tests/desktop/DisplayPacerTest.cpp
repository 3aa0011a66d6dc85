#include "desktop/DisplayPacer.h"

#include <gtest/gtest.h>

namespace qv::desktop {
namespace {

// A 60 Hz loop playing loops: only small changes, so every second frame draws; a whole
// picture, input in the window and a still picture let the next change out at once.
TEST(DisplayPacer, SmallChangesGoOutAtMostThirtyTimesASecondAndTheRestAtOnce) {
  enum class Then { Partial, Full, Still, Skipped };
  const struct Frame {
    double time;
    bool input;
    bool due;
    Then then;
  } frames[] = {
      {0.000, false, true, Then::Partial},   // the first change after a still picture
      {0.017, false, false, Then::Skipped},  // a small change waits
      {0.033, false, true, Then::Partial},   // a frame early on the clock still draws
      {0.050, true, true, Then::Partial},    // a click is answered at once
      {0.067, false, false, Then::Skipped},
      {0.083, false, true, Then::Full},
      {0.100, false, true, Then::Partial},   // after a whole picture
      {0.117, false, false, Then::Skipped},
      {0.133, false, true, Then::Still},     // nothing had changed after all
      {0.150, false, true, Then::Partial},   // the still picture's next change goes out at once
      {0.600, false, true, Then::Partial},   // long after
  };
  DisplayPacer pacer;
  for (const Frame& f : frames) {
    SCOPED_TRACE("frame at " + std::to_string(f.time));
    EXPECT_EQ(pacer.due(f.time, f.input), f.due);
    if (f.then == Then::Partial) pacer.shown(f.time, true);
    if (f.then == Then::Full) pacer.shown(f.time, false);
    if (f.then == Then::Still) pacer.still();
  }
}

}  // namespace
}  // namespace qv::desktop
