// Voices through the offline engine: exact copies at rate 1, phase of copied positions,
// looping both ways, coherent reads within a frame, stale reads of writes not applied yet,
// and fades at every discontinuity.
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

constexpr int kFade = 221;  // 5 ms at 44.1 kHz, rounded up

TEST(Voice, RateOneCopiesTheClipBitForBitAfterTheFadeIn) {
  AudioRig rig;
  ClipPtr clip = noiseClip(1.0);
  VoiceId v = rig.voices().create();
  rig.voices().setClip(v, clip);
  rig.voices().play(v);
  std::vector<float> out = rig.heard(44100);
  for (size_t i = size_t(kFade) * 2; i < out.size(); ++i)
    ASSERT_EQ(out[i], clip->samples()[i]) << "sample " << i;
  // The non-looping clip ended exactly at its end.
  EXPECT_FALSE(rig.voices().isPlaying(v));
  EXPECT_EQ(rig.voices().timeSamples(v), 0);
}

TEST(Voice, StartsAtTheVolumeSetInTheFrameItStarts) {
  // Volume before play and volume after play, in the same frame: the first block already has
  // that volume, with no trace of the default level.
  for (bool volumeFirst : {true, false}) {
    AudioRig rig;
    VoiceId v = rig.voices().create();
    rig.voices().setClip(v, noiseClip(1.0));
    if (volumeFirst) rig.voices().setVolume(v, 0.0f);
    rig.voices().play(v);
    if (!volumeFirst) rig.voices().setVolume(v, 0.0f);
    std::vector<float> out = rig.step(2048);
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    EXPECT_EQ(peak, 0.0f) << (volumeFirst ? "volume set before play" : "volume set after play");
  }
}

TEST(Voice, ChangesGetThroughAfterTheDeviceStalledLongerThanTheRingHolds) {
  // A stalled device (no blocks for many frames) while the app keeps changing things: once the
  // device runs again every change arrives, however many piled up.
  AudioRig rig;
  VoiceId v = rig.voices().create();
  rig.voices().setClip(v, sineClip(441, 1.0, 0.5f));
  rig.voices().setLoop(v, true);
  for (int frame = 0; frame < 700; ++frame) {
    for (int i = 0; i < 60; ++i) rig.voices().setVolume(v, 0.5f + 0.001f * float(i));
    rig.engine.endFrame();  // no render in between: the ring fills up
    rig.engine.beginFrame();
  }
  rig.voices().play(v);
  float peak = 0;
  for (int frame = 0; frame < 100; ++frame) {
    for (float x : rig.step(735)) peak = std::max(peak, std::fabs(x));
  }
  EXPECT_GT(peak, 0.2f);
}

struct PhaseCase {
  float rate;
  bool bySeconds;
};

void PrintTo(const PhaseCase& c, std::ostream* os) {
  *os << "rate " << c.rate << (c.bySeconds ? " by seconds" : " by frames");
}

class CopiedPosition : public ::testing::TestWithParam<PhaseCase> {};

// The master loop plays on the left, the copy (same clip, position copied in a later frame)
// on the right. In phase to the frame means both sides carry identical samples.
TEST_P(CopiedPosition, StaysInPhaseWithTheMasterForTenSeconds) {
  const PhaseCase c = GetParam();
  AudioRig rig;
  ClipPtr clip = noiseClip(3.0, 7, 44100, 1);  // mono: both sides read the same samples
  VoiceTable& vt = rig.voices();
  VoiceId master = vt.create();
  VoiceId copy = vt.create();
  for (VoiceId v : {master, copy}) {
    vt.setClip(v, clip);
    vt.setLoop(v, true);
    vt.setPitch(v, c.rate);
  }
  vt.setPanStereo(master, -1.0f);
  vt.setPanStereo(copy, 1.0f);
  vt.play(master);
  rig.run(1.37);  // the copy starts in a frame well after the master's start frame
  vt.play(copy);
  if (c.bySeconds)
    vt.setTime(copy, vt.time(master));
  else
    vt.setTimeSamples(copy, vt.timeSamples(master));
  // On a real device the audio thread keeps rendering while the main thread works; here it
  // renders 1000 frames between the read and the end of the frame, so the copy has to be
  // advanced by them when it is applied.
  std::vector<float> out = rig.device.render(1000);
  std::vector<float> rest = rig.run(10.0);
  out.insert(out.end(), rest.begin(), rest.end());

  EXPECT_EQ(vt.timeSamples(copy), vt.timeSamples(master));
  EXPECT_EQ(vt.time(copy), vt.time(master));
  const std::vector<float> left = channelOf(out, 0);
  const std::vector<float> right = channelOf(out, 1);
  size_t differing = 0;
  for (size_t i = 4096; i < left.size(); ++i) differing += left[i] != right[i];
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(rms(right, 2048), 0.2);
}

INSTANTIATE_TEST_SUITE_P(Rates, CopiedPosition,
                         ::testing::Values(PhaseCase{1.0f, false}, PhaseCase{1.2f, false},
                                           PhaseCase{-1.0f, false}, PhaseCase{1.2f, true},
                                           PhaseCase{-1.0f, true}, PhaseCase{0.8f, true}));

TEST(Voice, BackwardsLoopWrapsWithoutAGap) {
  AudioRig rig;
  // A ramp 0, 1, 2, ... (scaled) shows the read order directly.
  ClipPtr clip = Clip::create("ramp", 1000, 1, 44100);
  for (int i = 0; i < 1000; ++i) clip->samples()[i] = float(i) / 2048.0f;
  VoiceId v = rig.voices().create();
  rig.voices().setClip(v, clip);
  rig.voices().setLoop(v, true);
  rig.voices().setPitch(v, -1.0f);
  rig.voices().setTimeSamples(v, 10);
  rig.voices().play(v);
  std::vector<float> left = channelOf(rig.heard(2560), 0);
  // Frames 0..10 read 10 down to 0, then 999, 998, ... with no repeated or missing frame.
  for (int n = kFade; n < int(left.size()); ++n) {
    const int expected = ((10 - n) % 1000 + 1000) % 1000;
    ASSERT_EQ(left[size_t(n)], float(expected) / 2048.0f) << "frame " << n;
  }
}

TEST(Voice, NonLoopingBackwardsStopsAtTheStart) {
  AudioRig rig;
  ClipPtr clip = sineClip(100, 0.1);
  VoiceId v = rig.voices().create();
  rig.voices().setClip(v, clip);
  rig.voices().setPitch(v, -1.0f);
  rig.voices().play(v);  // from the end, since it would stop at once from 0
  rig.step(2048);
  EXPECT_TRUE(rig.voices().isPlaying(v));
  std::vector<float> rest = rig.step(4410);
  EXPECT_FALSE(rig.voices().isPlaying(v));
  EXPECT_EQ(rms(channelOf(rest, 0), 4410 - 2048 + 256), 0.0);
}

TEST(Voice, ReadsAreCoherentWithinTheFrame) {
  AudioRig rig;
  ClipPtr clip = noiseClip(2.0);
  VoiceTable& vt = rig.voices();
  VoiceId v = vt.create();
  vt.setClip(v, clip);
  vt.setLoop(v, true);
  EXPECT_FALSE(vt.isPlaying(v));
  vt.play(v);
  EXPECT_TRUE(vt.isPlaying(v));  // before the audio thread has seen it
  vt.setTime(v, 0.5);
  EXPECT_DOUBLE_EQ(vt.time(v), 0.5);  // reads back as written
  rig.run(0.25);
  EXPECT_TRUE(vt.isPlaying(v));
  EXPECT_NEAR(vt.time(v), 0.75, 0.02);
  const double before = vt.time(v);
  rig.step(0);  // a frame in which nothing was rendered: the same snapshot
  EXPECT_EQ(vt.time(v), before);
  vt.pause(v);
  EXPECT_FALSE(vt.isPlaying(v));
  EXPECT_TRUE(vt.isPaused(v));
  rig.run(0.2);
  const double paused = vt.time(v);
  rig.run(0.2);
  EXPECT_EQ(vt.time(v), paused);
  vt.unPause(v);
  EXPECT_TRUE(vt.isPlaying(v));
  vt.stop(v);
  EXPECT_FALSE(vt.isPlaying(v));
  EXPECT_EQ(vt.timeSamples(v), 0);
  vt.play(v);
  rig.run(0.1);
  EXPECT_NEAR(vt.time(v), 0.1, 0.02);  // from 0 after the stop
  vt.setClip(v, noiseClip(1.0));
  EXPECT_FALSE(vt.isPlaying(v));  // a new clip stops playback
  EXPECT_EQ(vt.timeSamples(v), 0);
}

TEST(Voice, AWriteNotYetAppliedReadsAsStaleInLaterFrames) {
  // Written in one frame, read in the next before the audio thread has applied it: the value
  // is the written one, for the older clock, and says so; once applied, or in its own frame,
  // the read is current.
  AudioRig rig;
  VoiceTable& vt = rig.voices();
  VoiceId v = vt.create();
  vt.setClip(v, noiseClip(2.0));
  vt.setLoop(v, true);
  vt.play(v);
  rig.run(0.1);
  vt.setTimeSamples(v, 22050);
  EXPECT_FALSE(vt.positionStale(v)) << "written this frame";
  rig.step(0);  // the frame ends, nothing renders
  EXPECT_TRUE(vt.positionStale(v));
  EXPECT_EQ(vt.timeSamples(v), 22050);
  rig.step(256);
  EXPECT_FALSE(vt.positionStale(v));
  EXPECT_EQ(vt.timeSamples(v), 22050 + 256);
}

TEST(Voice, AClipAtAnotherRatePlaysAtItsOwnSpeed) {
  AudioRig rig;
  ClipPtr slow = sineClip(441, 2.0, 0.8f, 22050);  // 50 samples per cycle at 22.05 kHz
  VoiceId v = rig.voices().create();
  rig.voices().setClip(v, slow);
  rig.voices().setLoop(v, true);
  rig.voices().play(v);
  std::vector<float> out = channelOf(rig.step(44100), 0);
  EXPECT_NEAR(rig.voices().time(v), 1.0, 0.01);
  EXPECT_NEAR(double(rig.voices().timeSamples(v)), 22050.0, 300.0);
  int crossings = 0;
  for (size_t i = 1; i < out.size(); ++i) crossings += out[i - 1] < 0.0f && out[i] >= 0.0f;
  EXPECT_NEAR(crossings, 441, 2);  // still 441 Hz at the output rate
}

TEST(Voice, PitchZeroHoldsThePosition) {
  AudioRig rig;
  VoiceId v = rig.voices().create();
  rig.voices().setClip(v, noiseClip(1.0));
  rig.voices().setLoop(v, true);
  rig.voices().setTimeSamples(v, 1234);
  rig.voices().setPitch(v, 0.0f);
  rig.voices().play(v);
  rig.run(0.3);
  EXPECT_TRUE(rig.voices().isPlaying(v));
  EXPECT_EQ(rig.voices().timeSamples(v), 1234);
}

// Every discontinuity fades: no step in the output is larger than the sine's own largest step
// (0.8 * 2 pi * 440 / 44100 = 0.050) plus a small margin. Without fades a stop at a peak jumps
// by up to 0.8.
TEST(Voice, NoClickAtStartStopPauseUnpauseOrClipChange) {
  AudioRig rig;
  ClipPtr a = sineClip(440, 2.0);
  ClipPtr b = sineClip(440, 2.0, 0.8f, 44100, 1, 2.0);  // another phase: a jump if cut
  const float own = 0.8f * 2.0f * float(std::numbers::pi) * 440.0f / 44100.0f;
  VoiceTable& vt = rig.voices();
  VoiceId v = vt.create();
  vt.setClip(v, a);
  vt.setLoop(v, true);
  vt.setTimeSamples(v, 25);  // start on a steep part of the wave, not at its zero
  std::vector<float> out;
  auto record = [&](double seconds) {
    std::vector<float> part = rig.run(seconds);
    out.insert(out.end(), part.begin(), part.end());
  };
  vt.play(v);
  record(0.1013);
  vt.pause(v);
  record(0.05);
  vt.unPause(v);
  record(0.0771);
  vt.setClip(v, b);
  vt.play(v);
  record(0.0619);
  vt.setTime(v, 1.2345);  // a seek while playing
  record(0.0537);
  vt.setVolume(v, 0.2f);
  record(0.0411);
  vt.setPanStereo(v, 1.0f);
  record(0.0333);
  vt.stop(v);
  record(0.05);
  for (int ch = 0; ch < 2; ++ch) EXPECT_LT(largestStep(channelOf(out, ch)), own + 0.012f) << "channel " << ch;
  EXPECT_EQ(rms(channelOf(out, 0), out.size() / 2 - 1000), 0.0);  // silent after the stop
}

TEST(Voice, VolumeAndPanShapeTheChannels) {
  AudioRig rig;
  ClipPtr clip = Clip::create("dc", 44100, 1, 44100);
  std::fill_n(clip->samples(), 44100, 0.5f);
  VoiceTable& vt = rig.voices();
  VoiceId v = vt.create();
  vt.setClip(v, clip);
  vt.setVolume(v, 0.5f);
  vt.setPanStereo(v, 0.5f);
  vt.play(v);
  std::vector<float> out = rig.step(2048);
  EXPECT_FLOAT_EQ(out[2000 * 2], 0.125f);     // left: 0.5 * 0.5 * (1 - 0.5)
  EXPECT_FLOAT_EQ(out[2000 * 2 + 1], 0.25f);  // right: untouched by pan
  vt.setMute(v, true);
  std::vector<float> muted = rig.step(1024);
  EXPECT_EQ(muted[1000 * 2 + 1], 0.0f);
}

TEST(Voice, ReleasingAReplacedClipFreesItOnceTheAudioThreadIsPastIt) {
  AudioRig rig;
  VoiceTable& vt = rig.voices();
  VoiceId v = vt.create();
  std::weak_ptr<Clip> old = rig.engine.clips().create("old", 44100, 1, 44100);
  vt.setClip(v, old.lock());
  vt.play(v);
  rig.step(1024);
  vt.setClip(v, rig.engine.clips().create("new", 44100, 1, 44100));
  EXPECT_EQ(rig.engine.releaseUnreferencedAssets(), 1u);  // "old" leaves the registry now
  EXPECT_FALSE(old.expired());                            // but the audio thread may still be reading it
  for (int i = 0; i < 4; ++i) rig.step(256);
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(rig.engine.releaseUnreferencedAssets(), 0u);  // "new" is on the voice
}

TEST(Voice, FreedVoiceSlotsAndClipsComeBackAfterTheAudioThreadLetsGo) {
  AudioRig rig;
  std::weak_ptr<Clip> watch;
  {
    ClipPtr clip = noiseClip(0.5);
    watch = clip;
    VoiceId v = rig.voices().create();
    rig.voices().setClip(v, clip);
    rig.voices().play(v);
    rig.step(512);
    rig.voices().destroy(v);
  }
  EXPECT_FALSE(watch.expired());  // the audio thread has not applied the destroy yet
  for (int i = 0; i < 5; ++i) rig.step(256);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(rig.engine.retiredCount(), 0u);
  // Every slot can be taken again; one more is refused.
  std::vector<VoiceId> ids;
  for (int i = 0; i < audio::kMaxVoices; ++i) ids.push_back(rig.voices().create());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kNoVoice), 0);
  EXPECT_EQ(rig.voices().create(), kNoVoice);
}

TEST(Voice, TheLastOfFourThousandNinetySixVoicesIsHeard) {
  ASSERT_GE(audio::kMaxVoices, 4096);
  AudioRig rig;
  ClipPtr clip = noiseClip(0.2);
  VoiceTable& vt = rig.voices();
  std::vector<VoiceId> ids;
  for (int i = 0; i < audio::kMaxVoices; ++i) {
    ids.push_back(vt.create());
    vt.setClip(ids.back(), clip);
    vt.setLoop(ids.back(), true);
    vt.setVolume(ids.back(), 0.0f);
    vt.play(ids.back());
    if (i % 1000 == 999) rig.step(256);  // a frame's commands fit the ring
  }
  ASSERT_EQ(std::count(ids.begin(), ids.end(), kNoVoice), 0);
  EXPECT_EQ(vt.liveCount(), audio::kMaxVoices);
  rig.step(512);
  EXPECT_EQ(rms(rig.step(2048)), 0.0);
  // Only the last voice turned up: what is heard is that voice, and its position moves.
  vt.setVolume(ids.back(), 1.0f);
  rig.step(256);
  EXPECT_GT(rms(rig.step(2048)), 0.2);
  EXPECT_TRUE(vt.isPlaying(ids.back()));
  EXPECT_GT(vt.timeSamples(ids.back()), 0);
}

}  // namespace
}  // namespace qv::test
