// The pure parts of Link's sync: the session tempo over the preset's as the rate, or the
// nearest power-of-two multiple's outside the stepper's range; the preset tempo of a loop
// without one; the session's beat at a clock value from an output anchor; the shift that puts
// the master's bar on the session's.
#include <gtest/gtest.h>

#include <cmath>

#include "app/link/BarPhase.h"
#include "app/link/LinkTempo.h"

using namespace qv::app;

using applink::BarPhase;
using applink::LinkTempo;

TEST(LinkTempo, RateIsSessionOverPresetOrTheNearestMultipleOutsideTheStepper) {
  struct Case {
    double session, preset;
    double rate, multiple;
  };
  for (Case c : {Case{124, 124, 1.0, 1}, Case{136.4, 124, 1.1, 1}, Case{93, 124, 0.75, 1}, Case{155, 124, 1.25, 1},
                 // Outside the stepper: the session's tempo at the power of two nearest the preset's.
                 Case{200, 124, 100.0 / 124, 0.5}, Case{161.2, 124, 1.3, 1}, Case{60, 124, 120.0 / 124, 2},
                 Case{20, 124, 160.0 / 124, 8}, Case{999, 124, 999.0 / 8 / 124, 0.125}, Case{999, 80, 999.0 / 16 / 80, 0.0625},
                 // Nothing to follow.
                 Case{0, 124, 1.0, 1}, Case{-5, 124, 1.0, 1}, Case{120, 0, 1.0, 1}}) {
    SCOPED_TRACE(std::to_string(c.session) + " over " + std::to_string(c.preset));
    const auto r = LinkTempo::follow(c.session, c.preset, 0.75, 1.25);
    EXPECT_NEAR(r.rate, c.rate, 1e-12);
    EXPECT_EQ(r.multiple, c.multiple);
  }
  EXPECT_DOUBLE_EQ(LinkTempo::sessionTempo(1.055, 124), 130.82);
  EXPECT_DOUBLE_EQ(LinkTempo::sessionTempo(0.81, 124, 0.5), 200.88) << "our step at half tempo moves the session by two";
  EXPECT_EQ(LinkTempo::quantum(0.5), 8) << "a bar at half tempo spans two of the session's";
  EXPECT_EQ(LinkTempo::quantum(2), 4);
}

TEST(LinkTempo, EverySessionTempoLinkAllowsIsFollowedInEveryPreset) {
  // The built-in presets' tempos and the ends of what a pack may declare.
  for (double preset : {20.0, 70.0, 124.0, 130.0, 140.0, 174.0, 999.0}) {
    for (double session = 20; session <= 999; session += 0.5) {
      const auto r = LinkTempo::follow(session, preset, 0.75, 1.25);
      ASSERT_GE(r.rate, LinkTempo::kMinFollowRate) << session << " over " << preset;
      ASSERT_LE(r.rate, LinkTempo::kMaxFollowRate) << session << " over " << preset;
      ASSERT_NEAR(r.rate * preset, session * r.multiple, 1e-9 * session) << "played in time with the session";
      const double octaves = std::log2(r.multiple);
      ASSERT_EQ(octaves, std::round(octaves)) << "a power of two";
    }
  }
}

TEST(LinkTempo, LoopWithoutTempoIsItsBarsOfFourBeats) {
  // Two bars of four beats at 120 BPM are 4 s: 176400 frames at 44.1 kHz.
  EXPECT_DOUBLE_EQ(LinkTempo::loopTempo(176400, 44100, 2), 120);
  EXPECT_DOUBLE_EQ(LinkTempo::loopTempo(88200, 44100, 0), 120) << "no bars counts as one";
  EXPECT_EQ(LinkTempo::loopTempo(0, 44100, 1), 0);
}

TEST(BarPhase, BeatAtAClockValueRunsFromTheAnchorAtTheTempo) {
  // 120 BPM, 22.675737 us a frame (44.1 kHz): one beat is 22050 frames, either way of the anchor.
  const BarPhase::Anchor a{1'000'000, 17.25, 1e6 / 44100, 120};
  EXPECT_NEAR(BarPhase::beatAt(a, 1'000'000 + 22050), 18.25, 1e-9);
  EXPECT_NEAR(BarPhase::beatAt(a, 1'000'000 - 11025), 16.75, 1e-9);
}

TEST(BarPhase, ShiftMovesTheMasterOntoTheSessionsBarWithinHalfABar) {
  constexpr double beat = 1000;  // loop frames a beat: a bar is 4000
  struct Case {
    double sessionBeat, position;
    double shift;
  };
  for (Case c : {Case{0, 0, 0}, Case{1, 0, 1000}, Case{0, 1000, -1000}, Case{4.5, 500, 0},
                 // The master in its third bar keeps that bar.
                 Case{2, 8000, 2000 - 4000}, Case{0.25, 8000, 250},
                 // Across the bar line the short way round.
                 Case{3.9, 100, -200}, Case{0.1, 3900, 200},
                 // Before the session's beat 0.
                 Case{-1, 0, -1000}, Case{-3.5, 0, 500}}) {
    SCOPED_TRACE("beat " + std::to_string(c.sessionBeat) + " at " + std::to_string(c.position));
    const double s = BarPhase::shift(c.sessionBeat, c.position, beat);
    EXPECT_NEAR(s, c.shift, 1e-6);
    EXPECT_GE(s, -2000);
    EXPECT_LT(s, 2000);
  }
  EXPECT_EQ(BarPhase::shift(1, 0, 0), 0) << "no beat, no shift";
  // 441 loop frames at rate 1.1 are 400.9 output frames: 9.09 ms at 44.1 kHz.
  EXPECT_NEAR(BarPhase::shiftMicros(441, 1.1, 1e6 / 44100), 1e6 / 44100 * 441 / 1.1, 1e-9);
}
