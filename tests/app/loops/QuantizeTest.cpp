// Launch quantize on the loop fixture (mono ramps, so the output shows each voice's position):
// starts and stops land on the master's beat or bar frame exactly, at another tempo too; off
// keeps the immediate start; a second press takes a waiting start back; a preset change
// restarts the master on the bar line.
#include <gtest/gtest.h>

#include <cmath>

#include "app/loops/LaunchQuantize.h"
#include "platform/audio/AudioEngine.h"
#include "platform/engine/Object.h"
#include "tests/app/loops/LoopFixture.h"

using namespace qv::app;

using loops_test::FixtureOptions;
using loops_test::kLoopFrames;
using loops_test::LoopFixture;

namespace {

constexpr int kFade = 221;  // the engine's 5 ms fade at 44.1 kHz

FixtureOptions exact() {
  FixtureOptions o;
  o.world.limiter = false;
  return o;
}

// Beat plays on the left in phase with the master (both start together), so the left ramp
// reads the master's position; Bass is on the right.
struct Rig {
  explicit Rig(int mode, float rate = 1.0f) : f(exact()) {
    LaunchQuantize::instance->setMode(mode);
    f.voice("Beat")->setPanStereo(-1);
    f.voice("Bass")->setPanStereo(1);
    for (const char* g : {"Beat", "Bass"}) f.voice(g)->setPitch(rate);
    f.master()->setPitch(rate);
    f.world().press("Beat1");
    f.world().seconds(0.37);
    f.world().takeAudio();
  }
  LoopFixture f;
};

// The first frame of `out` on which the master reaches a multiple of `line` loop frames (its
// wrap counts as the end line). The left ramp reads the master's position, but its
// interpolation rings for a few frames around the wrap, so the position is taken from one clean
// frame and moved on at `rate`.
int64_t lineFrame(const std::vector<float>& out, double line, double rate) {
  int64_t j = 1;
  while (!(out[size_t(2 * j)] > 0.01f && out[size_t(2 * j)] < 0.99f)) ++j;
  const double pos0 = double(out[size_t(2 * j)]) * kLoopFrames - double(j) * rate;
  for (int64_t i = 1; i < int64_t(out.size() / 2); ++i) {
    const double a = pos0 + double(i - 1) * rate + 0.01, b = pos0 + double(i) * rate + 0.01;
    if (std::floor(b / line) > std::floor(a / line)) return i;
  }
  return -1;
}

int64_t firstSound(const std::vector<float>& out, int channel) {
  for (size_t i = 0; i < out.size() / 2; ++i)
    if (out[2 * i + size_t(channel)] != 0.0f) return int64_t(i);
  return -1;
}

TEST(LaunchQuantize, StartsAndStopsLandOnTheLineFrameAtAnyTempo) {
  struct Case {
    int mode;
    float rate;
    double wait;  // before the press, after the rig's 0.37 s
  };
  // The beat cases press where the next line is a beat inside the loop, not its end.
  for (Case c : {Case{LaunchQuantize::kBeat, 1.0f, 0.2}, Case{LaunchQuantize::kBar, 1.0f, 0.0},
                 Case{LaunchQuantize::kBeat, 1.25f, 0.1}, Case{LaunchQuantize::kBar, 0.8f, 0.0},
                 Case{LaunchQuantize::kBeat, 0.8f, 0.5}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " rate " + std::to_string(c.rate));
    Rig r(c.mode, c.rate);
    r.f.world().seconds(c.wait);
    r.f.world().takeAudio();
    const double line = c.mode == LaunchQuantize::kBar ? double(kLoopFrames) : kLoopFrames / 4.0;
    r.f.world().press("Bass2");
    r.f.world().seconds(1.2);
    std::vector<float> out = r.f.world().takeAudio();
    const int64_t on = lineFrame(out, line, c.rate);
    ASSERT_GT(on, 0);
    if (c.mode == LaunchQuantize::kBeat) {
      const float atLine = out[size_t(2 * on)];
      EXPECT_TRUE(atLine > 0.2f && atLine < 0.8f) << "the start's line is not inside the loop: " << atLine;
    }
    EXPECT_EQ(firstSound(out, 1) - 1, on) << "the start (its fade's first non-zero frame) is off the line";
    EXPECT_TRUE(r.f.voice("Bass")->isPlaying());
    // Joined in phase: once faded in, the right ramp is the left one.
    for (int64_t i = on + kFade; i < on + kFade + 2000; ++i) ASSERT_EQ(out[size_t(2 * i + 1)], out[size_t(2 * i)]) << i;

    // The stop waits for the next line as well: full level up to it, silent a fade after.
    r.f.world().press("Bass2");
    r.f.world().seconds(1.2);
    out = r.f.world().takeAudio();
    const int64_t off = lineFrame(out, line, c.rate);
    ASSERT_GT(off, 0);
    for (int64_t i = 0; i < off; ++i) ASSERT_EQ(out[size_t(2 * i + 1)], out[size_t(2 * i)]) << "stopped early at " << i;
    for (int64_t i = off + kFade + 1; i < off + 4000; ++i) ASSERT_EQ(out[size_t(2 * i + 1)], 0.0f) << i;
    EXPECT_FALSE(r.f.voice("Bass")->isPlaying());
  }
}

TEST(LaunchQuantize, OffStartsAtOnce) {
  Rig r(LaunchQuantize::kOff);
  r.f.world().press("Bass2");
  EXPECT_TRUE(r.f.voice("Bass")->isPlaying());
  EXPECT_FALSE(LaunchQuantize::instance->waiting(r.f.pad("Bass2")));
  std::vector<float> out = r.f.world().takeAudio();
  const int64_t heard = firstSound(out, 1);
  ASSERT_GE(heard, 0);
  EXPECT_LT(heard, 735) << "an unquantized start waited";
}

TEST(LaunchQuantize, ASecondPressTakesAWaitingStartBackAndThePadBlinksMeanwhile) {
  Rig r(LaunchQuantize::kBar);
  r.f.world().seconds(0.2);  // just past a bar line: the next is 0.43 s away
  ScrButton* pad = r.f.pad("Bass2");
  r.f.world().press("Bass2");
  bool seenLit = false, seenDark = false;
  for (int i = 0; i < 10; ++i) {
    r.f.world().frame();
    (pad->indicator()->activeSelf() ? seenLit : seenDark) = true;
  }
  EXPECT_TRUE(seenLit && seenDark) << "the waiting pad does not blink";
  ASSERT_TRUE(LaunchQuantize::instance->waiting(pad));
  r.f.world().press("Bass2");
  EXPECT_FALSE(LaunchQuantize::instance->waiting(pad));
  EXPECT_FALSE(pad->indicator()->activeSelf());
  r.f.world().seconds(1.5);
  std::vector<float> out = r.f.world().takeAudio();
  EXPECT_EQ(firstSound(out, 1), -1);
  EXPECT_EQ(pad->fi, 0);
  // The transport's reset drops what waits: nothing starts after it.
  r.f.world().press("Bass2");
  ASSERT_TRUE(LaunchQuantize::instance->waiting(pad));
  r.f.controller->AllReset();
  EXPECT_FALSE(LaunchQuantize::instance->waiting(pad));
  r.f.world().seconds(1.0);
  EXPECT_FALSE(r.f.voice("Bass")->isPlaying());
  // The hold group never waits: its row sounds from the next fixed tick.
  r.f.world().press("Fx1");
  r.f.world().frames(3);
  EXPECT_TRUE(r.f.voice("E")->isPlaying());
}

TEST(LaunchQuantize, APresetChangeRestartsTheMasterOnTheBarLine) {
  Rig r(LaunchQuantize::kBeat);
  qv::AudioEngine& engine = *r.f.world().audio();
  const uint64_t bar = LaunchQuantize::instance->nextFrame(LaunchQuantize::Grid::Bar);
  ASSERT_GT(bar, engine.clock());
  Preset* before = r.f.manager->currentPreset;
  r.f.manager->Next();
  EXPECT_EQ(r.f.manager->currentPreset, before) << "the change did not wait for the bar";
  ASSERT_TRUE(r.f.world().runUntil([&] { return engine.clock() > bar + 1000; }, 2.0));
  EXPECT_NE(r.f.manager->currentPreset, before);
  // Restarted from its first frame on the bar frame: it has moved on by the frames since.
  EXPECT_EQ(uint64_t(r.f.master()->timeSamples()), engine.clock() - bar);
}

}  // namespace
