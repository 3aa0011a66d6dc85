// Commands stamped with a start frame on the output clock: the voice starts, joins in phase
// or stops on exactly that frame, inside a block or on its edge, and a frame already rendered
// applies at once.
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

constexpr int kBlock = 256;

// Mono ramp: sample n = (n + 1) / (frames + 1), so every frame differs and the first is quiet.
ClipPtr ramp(int64_t frames) {
  ClipPtr clip = Clip::create("ramp", frames, 1, 44100);
  for (int64_t n = 0; n < frames; ++n) clip->samples()[n] = float(n) / float(frames);
  return clip;
}

TEST(TimedCommand, PlayStartsOnItsFrameWhereverThatFallsInTheBlock) {
  struct Case {
    uint64_t at;
    const char* where;
  };
  for (Case c : {Case{1000, "inside a block"}, Case{1024, "on a block edge"}, Case{1025, "just after an edge"},
                 Case{3 * kBlock + 255, "last frame of a block"}}) {
    AudioRig rig(kBlock);
    ClipPtr clip = ramp(44100);
    VoiceId v = rig.voices().create();
    rig.voices().setClip(v, clip);
    rig.voices().setLoop(v, true);
    rig.engine.setStartFrame(c.at);
    rig.voices().play(v);
    rig.engine.setStartFrame(0);
    std::vector<float> out = rig.heard(4096);
    for (uint64_t f = 0; f < 4096 - 100; ++f) {
      const float want = f < c.at ? 0.0f : clip->samples()[f - c.at];
      ASSERT_EQ(out[f * 2], want) << c.where << ", frame " << f;
    }
  }
}

TEST(TimedCommand, AJoinedLoopIsInPhaseAndAStopEndsOnItsFrame) {
  // a plays on the left, b on the right, both at rate 1.5. b joins a's position read in one
  // frame but applied 2000 frames on; a stops 3333 frames after that.
  constexpr int kFade = 221;
  AudioRig rig(kBlock);
  ClipPtr clip = ramp(20000);
  VoiceId a = rig.voices().create();
  VoiceId b = rig.voices().create();
  for (VoiceId v : {a, b}) {
    rig.voices().setClip(v, clip);
    rig.voices().setLoop(v, true);
    rig.voices().setPitch(v, 1.5f);
    rig.voices().setPanStereo(v, v == a ? -1.0f : 1.0f);
  }
  rig.voices().play(a);
  rig.step(735);
  // The device rendered whole blocks and holds the rest back: the engine's clock runs ahead
  // of the 735 frames handed out, which are the output frames the next step starts from.
  const uint64_t heardFrom = 735;
  const uint64_t base = rig.engine.clock();
  ASSERT_GE(base, heardFrom);
  const uint64_t join = base + 2000;
  const uint64_t stopAt = join + 3333;
  rig.engine.setStartFrame(join);
  rig.voices().play(b);
  rig.voices().setTimeSamples(b, rig.voices().timeSamples(a));
  rig.engine.setStartFrame(stopAt);
  rig.voices().stop(a);
  rig.engine.setStartFrame(0);
  std::vector<float> out = rig.heard(8192);
  auto left = [&](uint64_t clock) { return out[(clock - heardFrom) * 2]; };
  auto right = [&](uint64_t clock) { return out[(clock - heardFrom) * 2 + 1]; };
  for (uint64_t f = base; f < join; ++f) ASSERT_EQ(right(f), 0.0f) << "b sounds early at " << f;
  EXPECT_GT(right(join + 1), 0.0f) << "b has not started on its frame";
  for (uint64_t f = join + kFade; f < stopAt; ++f) ASSERT_EQ(right(f), left(f)) << "out of phase at " << f;
  EXPECT_LT(left(stopAt + 1), right(stopAt + 1)) << "a has not begun to fade on its frame";
  for (uint64_t f = stopAt + kFade + 1; f < base + 7000; ++f) ASSERT_EQ(left(f), 0.0f) << "a still sounds at " << f;
}

TEST(TimedCommand, AFrameAlreadyRenderedAppliesAtOnce) {
  AudioRig rig(kBlock);
  ClipPtr clip = ramp(44100);
  rig.step(2048);
  VoiceId v = rig.voices().create();
  rig.voices().setClip(v, clip);
  rig.engine.setStartFrame(100);
  rig.voices().play(v);
  rig.engine.setStartFrame(0);
  std::vector<float> out = rig.heard(1024);
  for (int f = 0; f < 900; ++f) ASSERT_EQ(out[size_t(f) * 2], clip->samples()[f]) << "frame " << f;
}

}  // namespace
}  // namespace qv::test
