// A clip and a voice slot stay the audio thread's for as long as it can still reach them:
// changes stamped with a start frame wait in the renderer, so what they replace or free plays
// on until that frame, and commands to one voice take effect in the order they were sent,
// however they were stamped.
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

constexpr int kBlock = 256;
constexpr int kFade = 221;  // 5 ms at 44.1 kHz

// A looping mono clip of one value: the output shows which clip a voice plays.
ClipPtr level(float value, const char* name) {
  ClipPtr clip = Clip::create(name, 4096, 1, 44100);
  std::fill_n(clip->samples(), 4096, value);
  return clip;
}

// Both kinds of storage: the 16-bit kind is what a decoded preset plays.
ClipPtr compactLevel(float value, const char* name) { return compactTwin(*level(value, name)); }

TEST(ClipLifetime, WhatAStampedChangeLetsGoOfLivesUntilItsFrameHasPlayed) {
  enum class Change { NewClip, Destroy };
  for (Change change : {Change::NewClip, Change::Destroy}) {
    for (bool compact : {false, true}) {
      SCOPED_TRACE(std::string(change == Change::NewClip ? "new clip" : "destroy") + (compact ? ", 16-bit" : ""));
      AudioRig rig(kBlock);
      VoiceTable& vt = rig.voices();
      std::weak_ptr<Clip> old;
      VoiceId v = vt.create();
      {
        ClipPtr clip = compact ? compactLevel(0.5f, "old") : level(0.5f, "old");
        old = clip;
        vt.setClip(v, clip);
      }
      vt.setLoop(v, true);
      vt.play(v);
      rig.step(1024);
      const uint64_t at = rig.engine.clock() + 8000;  // far past the retire list's grace
      rig.engine.setStartFrame(at);
      if (change == Change::NewClip)
        vt.setClip(v, level(0.25f, "new"));
      else
        vt.destroy(v);
      rig.engine.setStartFrame(0);
      // The old clip sounds until the frame, and is alive for as long as it sounds.
      while (rig.engine.clock() + kBlock < at) {
        std::vector<float> out = rig.step(kBlock);
        ASSERT_FALSE(old.expired()) << "freed at clock " << rig.engine.clock() << ", " << at - rig.engine.clock()
                                    << " frames before the change";
        ASSERT_NEAR(out[out.size() - 2], 0.5f, 1e-4f) << "at clock " << rig.engine.clock();
      }
      for (int i = 0; i < 8; ++i) rig.step(kBlock);
      EXPECT_TRUE(old.expired()) << "not freed after its frame and fade";
      EXPECT_EQ(rig.engine.retiredCount(), 0u);
    }
  }
}

TEST(ClipLifetime, ALaterCommandToAVoiceNeverOvertakesOneWaitingForItsFrame) {
  struct Case {
    const char* what;
    bool fillHeldList;  // so many other commands wait that the oldest must apply early
  };
  for (Case c : {Case{"a new clip played at once", false}, Case{"the same with the held list full", true}}) {
    SCOPED_TRACE(c.what);
    AudioRig rig(kBlock);
    VoiceTable& vt = rig.voices();
    VoiceId v = vt.create();
    VoiceId other = vt.create();
    vt.setClip(other, level(0.0f, "silent"));
    vt.setLoop(v, true);
    rig.step(1024);
    const uint64_t at = rig.engine.clock() + 4000;
    rig.engine.setStartFrame(at);
    vt.setClip(v, level(0.5f, "stamped"));
    vt.play(v);
    if (c.fillHeldList)
      for (int i = 0; i < 1100; ++i) vt.setVolume(other, 0.5f);
    rig.engine.setStartFrame(0);
    rig.step(kBlock);
    // Sent later without a frame: it must not be undone when the stamped change comes due.
    vt.setClip(v, level(0.25f, "later"));
    vt.play(v);
    std::vector<float> out = rig.heard(8192);
    const size_t tail = out.size() / 2 - 1;
    EXPECT_NEAR(out[tail * 2], 0.25f, 1e-4f) << "the voice does not play the clip it was given last";
    EXPECT_TRUE(vt.isPlaying(v));
  }
}

TEST(ClipLifetime, AVoiceInTheSlotOfOneFreedOnAFrameKeepsPlayingAfterIt) {
  AudioRig rig(kBlock);
  VoiceTable& vt = rig.voices();
  VoiceId first = vt.create();
  vt.setClip(first, level(0.5f, "first"));
  vt.setLoop(first, true);
  vt.play(first);
  rig.step(1024);
  const uint64_t at = rig.engine.clock() + 6000;
  rig.engine.setStartFrame(at);
  vt.destroy(first);
  rig.engine.setStartFrame(0);
  // Frames go by, and new voices come, before the freeing frame.
  for (int i = 0; i < 4; ++i) rig.step(kBlock);
  VoiceId second = vt.create();
  vt.setClip(second, level(0.25f, "second"));
  vt.setLoop(second, true);
  vt.setPanStereo(second, 1.0f);
  vt.play(second);
  std::vector<float> out = rig.heard(12000);
  const size_t tail = out.size() / 2 - 1;
  EXPECT_NEAR(out[tail * 2 + 1], 0.25f, 1e-4f) << "the new voice was silenced by the old voice's free";
  EXPECT_EQ(out[tail * 2], 0.0f) << "the freed voice still sounds";
}

}  // namespace
}  // namespace qv::test
