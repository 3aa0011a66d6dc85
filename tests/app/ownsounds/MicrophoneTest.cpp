/*
 * Checks how recorded sound is cut to length and how the two recorders, Microphoner and
 * LAFM_MainScr, run a take. The trimming functions are tested on plain arrays. The recorders run
 * in a MicWorld, whose run() feeds a test tone to the microphone in step with the frames, so clip
 * lengths follow from stepped time. Tests then read the clip on the pad's audio source and the
 * settings that tell others a take is running.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/ownsounds/ClipTrim.h"
#include "app/ownsounds/LAFM_MainScr.h"
#include "app/ownsounds/Microphoner.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"
#include "tests/harness/World.h"

using namespace qv::app;

namespace {

TEST(ClipTrim, KeepsFromTheFirstSoundToTheSilentTail) {
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, size_t>> sound;  // nonzero runs [from, to)
    size_t length;
    size_t start, end;
  };
  // The end is the index after the last sample kept. A lone zero at 3000 does not end the sound.
  // With sound from 10 to 50, the zeros from 51 on are still kept up to index 100, which gives an
  // end of 101; a buffer of 80 ends the range sooner, at 80. Pure silence gives an empty range.
  const Case cases[] = {
      {"lead and tail of zeros", {{1000, 6000}}, 20000, 1000, 6000},
      {"a zero inside the sound", {{1000, 3000}, {3001, 6000}}, 20000, 1000, 6000},
      {"zeros up to index 100 never end it", {{10, 51}}, 20000, 10, 101},
      {"sound to the very end", {{500, 20000}}, 20000, 500, 20000},
      {"a short buffer", {{10, 51}}, 80, 10, 80},
      {"only zeros", {}, 20000, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<float> d(c.length, 0.f);
    for (auto [from, to] : c.sound)
      for (size_t i = from; i < to; ++i) d[i] = 0.25f;
    EXPECT_EQ(ownsounds::nonSilentRange(d), std::make_pair(c.start, c.end)) << c.what;
  }
  // 1323000 frames over 30 s is 44100 a second, so 1.0 s gives 44100. No time at all still gives 2
  // frames, and 99 s is held to the buffer's 1323000.
  EXPECT_EQ(ownsounds::recordedFrames(1323000, 30, 1.0, 1323000), 44100u);
  EXPECT_EQ(ownsounds::recordedFrames(1323000, 30, 0.0, 1323000), 2u);
  EXPECT_EQ(ownsounds::recordedFrames(1323000, 30, 99.0, 1323000), 1323000u);
}

// A microphone pad and the sample recorder, over the test input (a steady tone).
struct MicWorld {
  MicWorld() {
    // The tone is a constant 0.3, so a take has no zeros of its own, and trimming can find silence
    // only where nothing was written.
    world.audio()->microphone().setTestInput(std::vector<float>(441, 0.3f));
    world.build([&](qv::Runtime& rt) {
      qv::Object* pad = rt.createObject("M1");
      pad->addComponent<qv::AudioSource>();
      mic = pad->addComponent<Microphoner>();
      mic->dot = rt.createObject("dot", pad)->addComponent<qv::ui::Sprite>("dot");
      qv::Object* sample = rt.createObject("Sample1");
      sample->addComponent<qv::AudioSource>();
      qv::Object* bar = rt.createObject("LAFM_progress_bar", sample);
      bar->addComponent<qv::ui::Sprite>()->setAlpha(0);
      line = rt.createObject("LAFM_progress_line", bar)->addComponent<qv::ui::Sprite>();
      samplePad = sample;
      lafm = rt.createObject("LAFM")->addComponent<LAFM_MainScr>();
    });
    world.frame();
  }
  // Steps frames of 1/60 s, feeding the microphone what the virtual clock lets through.
  void run(double seconds) {
    // Rounding keeps a product such as 7.6 * 60 from losing a frame when it falls just under a
    // whole number.
    for (int f = 0; f < int(std::lround(seconds * 60)); ++f) {
      // 735 samples are 1/60 s at 44100 Hz. They go in before the frame, so the frame already
      // finds its sound.
      world.audio()->microphone().pumpTestInput(735);
      world.frame(1.0 / 60);
    }
  }
  qv::AudioSource* source(qv::Object* o) { return o->getComponent<qv::AudioSource>(); }

  qv::test::World world;
  Microphoner* mic = nullptr;
  LAFM_MainScr* lafm = nullptr;
  qv::Object* samplePad = nullptr;
  qv::ui::Sprite* line = nullptr;
};

TEST(Microphoner, ATakeIsCutToTheTimeRecordedAndLandsOnThePad) {
  MicWorld w;
  w.mic->StartRecording();
  w.run(0.4);
  EXPECT_FALSE(w.mic->recording) << "the capture starts half a second after the press";
  w.run(0.2);
  ASSERT_TRUE(w.mic->recording);
  EXPECT_TRUE(Microphoner::isRecing);
  EXPECT_EQ(w.mic->dot->spriteName(), "lightGreen");
  w.run(1.0);
  w.mic->StopRecording();
  EXPECT_FALSE(Microphoner::isRecing);
  const auto& clip = w.source(&w.mic->object())->clip();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "RecordedSound");
  // The runs add up to 1.6 s, less the half second before capture starts. The tolerance of 1500 is
  // about two frames' worth of samples.
  EXPECT_NEAR(double(clip->frames()), 1.1 * 44100, 1500.0) << "about 1.1 s since the capture began";
  // The default of -1 tells a stored 0 from a setting that was never written.
  EXPECT_EQ(w.world.settings().getInt("micro", -1), 0);
  EXPECT_EQ(w.world.settings().getInt("recM1", -1), 0);
  EXPECT_FALSE(w.world.logged("vibrate"));

  w.mic->StartRecording();  // over a sample: the device vibrates once
  EXPECT_TRUE(w.world.logged("vibrate"));
  w.run(0.6);
  w.mic->StopRecording();
  EXPECT_GE(w.source(&w.mic->object())->clip()->frames(), 2);
}

TEST(Microphoner, StopsItselfAfterThirtySecondsAndWhenTheAppPauses) {
  MicWorld w;
  w.mic->StartRecording();
  // Half a second of delay and 30 s of capture end at 30.5 s, inside this run.
  w.run(31.0);
  EXPECT_FALSE(w.mic->recording);
  EXPECT_LE(w.source(&w.mic->object())->clip()->frames(), 1323000);

  w.mic->StartRecording();
  w.run(1.0);
  ASSERT_TRUE(w.mic->recording);
  w.world.runtime().setAppPaused(true);
  // No frame is run after the pause, so the take must have ended within the call itself.
  EXPECT_FALSE(w.mic->recording);
  EXPECT_GT(w.source(&w.mic->object())->clip()->frames(), 10000);
}

TEST(SampleRecorder, GrowsTheProgressLineAndFinishesAtFifteenSeconds) {
  MicWorld w;
  ASSERT_TRUE(w.lafm->Init(w.samplePad));
  EXPECT_FALSE(w.lafm->Init(w.samplePad)) << "one take at a time";
  EXPECT_FLOAT_EQ(w.line->rightAnchor.relative, 0.2f);
  EXPECT_EQ(w.world.settings().getInt("isRec"), 1);
  w.run(7.5);
  // The anchor goes evenly from 0.2 to 1.0 over 15 s: halfway, 0.2 + 0.8 * 0.5 = 0.6. The next run
  // reaches 15.1 s, just past the end.
  EXPECT_NEAR(w.line->rightAnchor.relative, 0.6f, 0.01f);
  w.run(7.6);
  EXPECT_FALSE(w.lafm->isRecording_sv);
  EXPECT_EQ(w.world.settings().getInt("hasRec"), 1);
  const auto& clip = w.source(w.samplePad)->clip();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "NewClip");
  EXPECT_NEAR(double(clip->frames()), 15.0 * 44100, 2000.0) << "the unwritten tail of the buffer is cut";
}

TEST(SampleRecorder, ATakeEndsOnItsPadWhenTheAppPauses) {
  MicWorld w;
  ASSERT_TRUE(w.lafm->Init(w.samplePad));
  w.run(1.0);
  w.world.runtime().setAppPaused(true);
  EXPECT_FALSE(w.lafm->isRecording_sv);
  EXPECT_EQ(w.world.settings().getInt("micro", -1), 0) << "the microphone is free again";
  ASSERT_TRUE(w.source(w.samplePad)->clip());
  // This recorder starts without the half-second delay, so a run of 1 s gives a full second of
  // sound.
  EXPECT_NEAR(double(w.source(w.samplePad)->clip()->frames()), 44100, 1500);
}

TEST(SampleRecorder, RefusesWhenTheListenerSettingIsOn) {
  MicWorld w;
  w.world.settings().setInt("Listener", 1);
  EXPECT_FALSE(w.lafm->Init(w.samplePad));
  EXPECT_FALSE(w.lafm->isRecording_sv);
}

TEST(SampleRecorder, TheLevelTriggerHasHysteresis) {
  MicWorld w;
  auto feed = [&](float rmsLevel, int steps) {
    // Solves the formula for the amplitude: in a buffer of equal samples the rms is the sample
    // value, so level 0.015 needs about 0.0351.
    const float amplitude = std::pow(10.0f, rmsLevel) - 1;  // level = log10(rms + 1)
    for (int i = 0; i < steps; ++i) {
      std::fill(w.lafm->samples.begin(), w.lafm->samples.end(), amplitude);
      w.lafm->followLevel();
    }
  };
  // The average moves towards the level step by step, so it takes many steps to settle.
  feed(0.015f, 200);
  EXPECT_NEAR(w.lafm->average_volume, 0.015f, 1e-4);
  EXPECT_FALSE(w.lafm->triggered) << "0.015 stays under the rising threshold";
  feed(0.05f, 20);
  EXPECT_TRUE(w.lafm->triggered);
  // The same level that did not set the trigger before must not clear it now; the result depends
  // on the state it starts from.
  feed(0.015f, 400);
  EXPECT_TRUE(w.lafm->triggered) << "falls only under 0.01";
  feed(0.0f, 200);
  EXPECT_FALSE(w.lafm->triggered);
}

}  // namespace
