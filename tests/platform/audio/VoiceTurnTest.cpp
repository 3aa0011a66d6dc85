// Turns of a playing voice's direction (its rate changing sign, as reverse mode does): on a
// plain sine nothing appears above 1.5 kHz, where the sine has no energy, louder than -60 dBFS
// in any 5 ms frame; and the voice plays, to the frame, the position its rates put it at.
#include "tests/platform/audio/AudioTestUtil.h"
#include "tests/harness/HighBand.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace qv::test {
namespace {

constexpr int kRate = 44100;
constexpr int kFade = 221;  // 5 ms at 44.1 kHz, rounded up
// The offline device renders whole blocks, so a change lands on a block's edge: blocks of 50
// frames put the turns where the cases say (and two of them inside one fade).
constexpr int kBlock = 50;

struct TurnCase {
  const char* name;
  float rate;      // before the first turn; each turn flips its sign
  bool loop;
  int startFrame;  // where in the clip the voice starts
  int firstTurn;   // frames after the start
  int secondTurn;  // frames after the first turn (0: none)
  float newSpeed;  // the rate's size after the first turn (a tempo change with it); 0: unchanged
  int later = 1;   // turns after the first, secondTurn frames apart
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class Turn : public ::testing::TestWithParam<TurnCase> {};

// The sine has 200 frames a period and the clip 441 periods, so the loop is seamless and the
// turns at rate 1 fall on a zero crossing, where the wave is steepest and a corner the largest.
TEST_P(Turn, AddsNothingAboveTheSine) {
  const TurnCase c = GetParam();
  AudioRig rig(kBlock, kRate);
  ClipPtr clip = sineClip(220.5, 2.0, 0.5f);
  VoiceTable& vt = rig.voices();
  VoiceId v = vt.create();
  vt.setClip(v, clip);
  vt.setLoop(v, c.loop);
  vt.setPitch(v, c.rate);
  vt.setTimeSamples(v, c.startFrame);
  vt.play(v);
  std::vector<float> out = rig.step(c.firstTurn);
  auto add = [&](int frames) {
    const std::vector<float> part = rig.step(frames);
    out.insert(out.end(), part.begin(), part.end());
  };
  const float after = c.newSpeed > 0.0f ? std::copysign(c.newSpeed, -c.rate) : -c.rate;
  vt.setPitch(v, after);
  for (int k = 0; c.secondTurn > 0 && k < c.later; ++k) {
    add(c.secondTurn);
    vt.setPitch(v, -vt.pitch(v));
  }
  add(kRate * 3 / 10);
  ASSERT_TRUE(vt.isPlaying(v));
  // From 0.1 s on: the start's own fade-in and the filter's settling are over by then.
  for (int ch = 0; ch < 2; ++ch)
    EXPECT_LE(loudestFrameDb(highPassed(channelOf(out, ch), kRate), kRate, kRate / 10), -60.0) << "channel " << ch;
  // And the sine is still there at its level.
  EXPECT_GT(rms(channelOf(out, 0), out.size() / 2 - 4410), 0.3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Turn,
    ::testing::Values(TurnCase{"mid-loop, forwards to backwards", 1.0f, true, 22050, 13250, 0, 0.0f},
                      TurnCase{"mid-loop, backwards to forwards", -1.0f, true, 66150, 13250, 0, 0.0f},
                      // The old direction runs through the loop's end (and its start) during the fade.
                      TurnCase{"near the wrap, forwards", 1.0f, true, 75000, 13100, 0, 0.0f},
                      TurnCase{"near the wrap, backwards", -1.0f, true, 13200, 13100, 0, 0.0f},
                      // A second turn 2.3 ms into the first one's fade, and one 4.5 ms in.
                      TurnCase{"during a fade, 2 ms in", 1.0f, true, 22050, 13250, 100, 0.0f},
                      TurnCase{"during a fade, 4 ms in", -1.0f, true, 66150, 13250, 200, 0.0f},
                      TurnCase{"three within one fade", 1.0f, true, 22050, 13250, 50, 0.0f, 2},
                      TurnCase{"at rate 1.25", 1.25f, true, 22050, 13250, 0, 0.0f},
                      TurnCase{"with a tempo change", 1.0f, true, 22050, 13250, 0, 1.1f},
                      TurnCase{"one-shot", 1.0f, false, 22050, 13250, 0, 0.0f},
                      TurnCase{"one-shot, twice", -1.0f, false, 66150, 13250, 100, 0.0f}),
    [](const ::testing::TestParamInfo<TurnCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

struct PhaseCase {
  const char* name;
  float rate;
  bool loop;
  std::vector<int> segments;  // frames played before each turn, then after the last
};

void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

class TurnPhase : public ::testing::TestWithParam<PhaseCase> {};

// Noise shows a shift of one frame. However the fades overlap, the position is where the
// rates put it, exactly, and once the last fade is over the voice plays the clip's samples at
// that position and nothing else.
TEST_P(TurnPhase, KeepsThePositionTheRatesGive) {
  const PhaseCase c = GetParam();
  AudioRig rig(kBlock, kRate);
  ClipPtr clip = noiseClip(1.0, 11, kRate, 1);
  const audio::Pos len = audio::Pos(clip->frames()) << audio::kFracBits;
  VoiceTable& vt = rig.voices();
  VoiceId v = vt.create();
  vt.setClip(v, clip);
  vt.setLoop(v, c.loop);
  vt.setPitch(v, c.rate);
  vt.setTimeSamples(v, 20000);
  vt.play(v);
  audio::Pos expected = audio::Pos(20000) << audio::kFracBits;
  std::vector<float> out;
  std::vector<audio::Pos> startOf;  // the position at each output frame of the last segment
  float rate = c.rate;
  for (size_t s = 0; s < c.segments.size(); ++s) {
    if (s > 0) {
      rate = -rate;
      vt.setPitch(v, rate);
    }
    const audio::Pos step = vt.stepPerFrame(v);
    const std::vector<float> part = rig.step(c.segments[s]);
    out.insert(out.end(), part.begin(), part.end());
    for (int n = 0; n < c.segments[s]; ++n, expected += step) startOf.push_back(expected);
  }
  const audio::Pos wrapped = c.loop ? ((expected % len) + len) % len : expected;
  EXPECT_EQ(vt.exactPosition(v), wrapped);
  // Whole frames at rate 1: once the last fade has played, the samples themselves.
  if (std::fabs(c.rate) == 1.0f) {
    const size_t latency = size_t(rig.engine.outputLatencyFrames());
    const std::vector<float> left = channelOf(out, 0);
    const size_t lastTurn = startOf.size() - size_t(c.segments.back());
    for (size_t n = lastTurn + kFade; n + latency < left.size(); ++n) {
      const int64_t frame = ((startOf[n] % len + len) % len) >> audio::kFracBits;
      ASSERT_EQ(left[n + latency], clip->samples()[frame]) << "frame " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnPhase,
    ::testing::Values(PhaseCase{"one turn", 1.0f, true, {5000, 3000}},
                      PhaseCase{"a turn back within the fade", 1.0f, true, {5000, 100, 3000}},
                      PhaseCase{"three turns within one fade", -1.0f, true, {5000, 50, 50, 3000}},
                      PhaseCase{"through the wrap", -1.0f, true, {19950, 50, 4000}},
                      PhaseCase{"at rate 1.25", 1.25f, true, {5000, 100, 4000}},
                      PhaseCase{"one-shot", 1.0f, false, {5000, 3000}}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

}  // namespace
}  // namespace qv::test
