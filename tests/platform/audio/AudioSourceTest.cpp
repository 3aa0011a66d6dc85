// The AudioSource component on scene objects, driven by a Runtime with a virtual clock and the
// offline engine bound as its audio service.
#include "platform/audio/AudioSource.h"
#include "platform/engine/Runtime.h"
#include "tests/platform/audio/AudioTestUtil.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

struct World {
  World() { bindAudioEngine(runtime, rig.engine); }

  // One 60 Hz frame: the runtime's loop (which ends with the audio flush), then the audio
  // the device pulls meanwhile.
  std::vector<float> frame() {
    clock.advance(1.0 / 60.0);
    runtime.step();
    return rig.device.render(735);
  }
  std::vector<float> seconds(double s) {
    std::vector<float> all;
    for (int i = 0; i < int(s * 60); ++i) {
      std::vector<float> out = frame();
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  }
  AudioSource* source(const std::string& name) {
    return runtime.createObject(name)->addComponent<AudioSource>();
  }

  AudioRig rig;
  VirtualClock clock;
  Runtime runtime{clock};
};

TEST(AudioSource, PlaysThroughItsVoiceAndFreesItOnDestroy) {
  World w;
  AudioSource* s = w.source("pad");
  s->setLoop(true);
  s->setVolume(0.5f);
  s->setClip(noiseClip(1.0));
  EXPECT_FALSE(s->isPlaying());
  s->play();
  EXPECT_TRUE(s->isPlaying());  // in the same frame
  std::vector<float> out = w.seconds(0.5);
  EXPECT_NEAR(rms(channelOf(out, 0), 4410), 0.5 * 0.2887, 0.01);  // noise rms is 1/sqrt(12)
  EXPECT_NEAR(s->time(), 0.5, 0.03);
  EXPECT_EQ(w.rig.voices().liveCount(), 1);
  s->object().destroy();
  w.seconds(0.2);
  EXPECT_EQ(w.rig.voices().liveCount(), 0);
  EXPECT_EQ(rms(channelOf(w.seconds(0.1), 0)), 0.0);
}

TEST(AudioSource, ACopiedPositionStaysInPhase) {
  World w;
  ClipPtr clip = noiseClip(2.0, 5, 44100, 1);
  AudioSource* master = w.source("master");
  AudioSource* group = w.source("group");
  for (AudioSource* s : {master, group}) {
    s->setClip(clip);
    s->setLoop(true);
    s->setPitch(1.2f);
  }
  master->setPanStereo(-1.0f);
  group->setPanStereo(1.0f);
  master->play();
  w.seconds(0.9);
  group->play();
  group->setTime(master->time());
  std::vector<float> out = w.seconds(3.0);
  EXPECT_EQ(group->timeSamples(), master->timeSamples());
  const std::vector<float> l = channelOf(out, 0), r = channelOf(out, 1);
  EXPECT_TRUE(std::equal(l.begin() + 4096, l.end(), r.begin() + 4096));
}

TEST(AudioSource, KeepsSettingsMadeBeforeItHasAVoiceAndStopsWhenDisabled) {
  World w;
  AudioSource* s = w.source("one-shot");
  s->setPitch(-1.0f);
  s->setPanStereo(0.25f);
  s->setClip(sineClip(200, 0.5));
  EXPECT_EQ(s->voice(), kNoVoice);
  s->play();
  ASSERT_NE(s->voice(), kNoVoice);
  EXPECT_EQ(w.rig.voices().pitch(s->voice()), -1.0f);
  EXPECT_EQ(w.rig.voices().panStereo(s->voice()), 0.25f);
  w.seconds(0.1);
  EXPECT_TRUE(s->isPlaying());  // backwards from the end of a non-looping clip
  s->setEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  s->setPlayOnAwake(true);
  s->setEnabled(true);
  EXPECT_TRUE(s->isPlaying());

  const audio::EngineMixer::GroupId fx = w.rig.engine.mixer().addGroup("fx");
  s->setOutputGroup(fx);
  EXPECT_EQ(s->outputGroup(), fx);
  s->setOutputGroup(fx + 1);  // no such group: logged, routing unchanged
  EXPECT_EQ(s->outputGroup(), fx);
  EXPECT_EQ(w.rig.voices().outputGroup(s->voice()), fx);
}

TEST(AudioSource, WithoutAnEngineItIsSilentButHarmless) {
  VirtualClock clock;
  Runtime runtime(clock);
  AudioSource* s = runtime.createObject("lonely")->addComponent<AudioSource>();
  s->setClip(sineClip(100, 0.1));
  s->play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0);
  clock.advance(0.1);
  runtime.step();
}

}  // namespace
}  // namespace qv::test
