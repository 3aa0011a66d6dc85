/*
 * Plays taps, presses, holds and drags on microphone pads and sample pads in a simulated world and
 * checks when a take starts, is refused or is cancelled, and when a pad's clip plays. PadWorld
 * builds the scene, and run() moves microphone input and frames forward together, so times are
 * simulated seconds. The pads share one microphone: the stored setting "micro" is 1 from the
 * request of a pad take until that take ends or is cancelled, and sample takes go through the
 * single LAFM_MainScr. A tap on an empty microphone pad starts recording only after half a second
 * has run.
 */
#include <gtest/gtest.h>

#include "app/ownsounds/LAFM_ButtonSample.h"
#include "app/ownsounds/LAFM_MainScr.h"
#include "app/ownsounds/Microphoner.h"
#include "app/ownsounds/goMic.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"
#include "tests/harness/World.h"

namespace {

// Two microphone pads, two sample pads and the shared recorder, over a steady test input.
struct PadWorld {
  PadWorld() {
    world.audio()->microphone().setTestInput(std::vector<float>(441, 0.3f));
    world.build([&](qv::Runtime& rt) {
      qv::Object* lafm = rt.createObject("LAFM");
      scr = lafm->addComponent<LAFM_MainScr>();
      for (const char* name : {"M1", "M2"}) {
        qv::Object* pad = rt.createObject(name);
        pad->addComponent<qv::AudioSource>();
        // Playing has to stay the pad's first child: the tap test reaches it as child(0), while
        // name is looked up by its name.
        rt.createObject("Playing", pad)->addComponent<qv::ui::Sprite>();
        rt.createObject("name", pad)->addComponent<qv::ui::Widget>();
        pad->addComponent<Microphoner>();
        pad->addComponent<goMic>();
      }
      for (const char* name : {"S1", "S2"}) {
        qv::Object* pad = rt.createObject(name);
        pad->addComponent<qv::AudioSource>();
        qv::Object* bar = rt.createObject("LAFM_progress_bar", pad);
        bar->addComponent<qv::ui::Sprite>();
        rt.createObject("LAFM_progress_line", bar)->addComponent<qv::ui::Sprite>();
        // Both sample pads get the same LAFM object, so a press on one can finish the take of the
        // other.
        pad->addComponent<LAFM_ButtonSample>()->Obj_LAFM = lafm;
      }
    });
    world.frame();
  }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame instead of cutting down: run(1.1) makes 66
    // frames.
    for (int f = 0; f < int(seconds * 60 + 0.5); ++f) {
      // 735 samples are 1/60 s at 44100 Hz, so the captured length keeps step with frame time.
      world.audio()->microphone().pumpTestInput(735);
      world.frame(1.0 / 60);
    }
  }
  qv::AudioSource* voice(const char* pad) { return world.find(pad)->getComponent<qv::AudioSource>(); }
  qv::Color name(const char* pad) {
    return world.find(pad)->findChild("name")->getComponent<qv::ui::Widget>()->color();
  }
  Microphoner* mic(const char* pad) { return world.find(pad)->getComponent<Microphoner>(); }
  // Fills a pad without a take. The name "old" lets a test tell this clip from a recorded one, and
  // frames divided by 44100 is its length in seconds.
  void give(const char* pad, int frames) {
    auto clip = qv::Clip::create("old", frames, 1, 44100);
    clip->setData(std::vector<float>(size_t(frames), 0.2f), 0);
    voice(pad)->setClip(clip);
  }

  qv::test::World world;
  LAFM_MainScr* scr = nullptr;
};

TEST(MicrophonePad, TapRecordsTapStopsThenTapsPlayAndStop) {
  PadWorld w;
  w.world.tap("M1");
  EXPECT_EQ(w.name("M1").g, 1) << "not red before the take starts";
  w.run(1.0);
  ASSERT_TRUE(w.mic("M1")->recording);
  EXPECT_EQ(w.name("M1").r, 1);
  EXPECT_EQ(w.name("M1").g, 0) << "red while the take runs";
  w.world.tap("M1");  // still empty: the take lands on the pad only when it stops
  EXPECT_FALSE(w.mic("M1")->recording);
  ASSERT_TRUE(w.voice("M1")->clip());
  EXPECT_EQ(w.name("M1").g, 1) << "white";
  w.world.tap("M1");
  EXPECT_TRUE(w.voice("M1")->isPlaying());
  EXPECT_EQ(w.name("M1").r, 0) << "black while playing";
  EXPECT_TRUE(w.world.find("M1")->child(0)->activeSelf());
  w.world.tap("M1");
  EXPECT_FALSE(w.voice("M1")->isPlaying());
}

TEST(MicrophonePad, ASecondTapInTheHalfSecondCancelsTheTake) {
  PadWorld w;
  w.world.tap("M1");
  EXPECT_TRUE(w.mic("M1")->pending());
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(w.world.settings().getInt("micro", -1), 1) << "busy from the request on";
  // 12 frames, well inside the half second before the take would start.
  w.run(0.2);
  w.world.tap("M1");
  EXPECT_FALSE(w.mic("M1")->pending());
  EXPECT_EQ(w.world.settings().getInt("micro", -1), 0);
  w.run(1.0);
  EXPECT_FALSE(w.mic("M1")->recording) << "the cancelled take never starts";
  EXPECT_FALSE(w.voice("M1")->clip());
  EXPECT_EQ(w.name("M1").g, 1) << "never red";
}

TEST(MicrophonePad, OneMicrophoneForPadAndSampleTakes) {
  PadWorld w;
  w.world.tap("M1");
  w.run(1.0);
  ASSERT_TRUE(w.mic("M1")->recording);
  w.world.tap("M2");
  // This second belongs to the first take as well: 60 + 60 frames of 735 samples are 88200, less
  // 22050 for the half second, which gives the 66150 expected below, within one frame's input.
  w.run(1.0);
  EXPECT_FALSE(w.mic("M2")->recording) << "the second pad take is refused";
  w.world.tap("S1");
  EXPECT_FALSE(w.scr->isRecording_sv) << "and so is a sample take";
  EXPECT_TRUE(w.mic("M1")->recording) << "the first take runs on";
  w.world.tap("M1");
  EXPECT_EQ(w.world.settings().getInt("micro", -1), 0);
  // The length is what the capture wrote: 2 s of input less the half second before the take.
  EXPECT_NEAR(double(w.voice("M1")->clip()->frames()), 44100 * 1.5, 735);
  w.world.tap("S1");
  EXPECT_TRUE(w.scr->isRecording_sv);
  w.world.tap("M2");
  EXPECT_FALSE(w.mic("M2")->pending()) << "a sample take keeps the microphone too";
}

TEST(MicrophonePad, AStoredMicroLeftByACrashIsClearedAtStart) {
  // Built by hand because PadWorld runs its build in the constructor, too late to store the
  // setting first. This pad also has no child objects.
  qv::test::World world;
  world.settings().setInt("micro", 1);
  world.build([&](qv::Runtime& rt) {
    qv::Object* pad = rt.createObject("M1");
    pad->addComponent<qv::AudioSource>();
    pad->addComponent<Microphoner>();
  });
  world.frame();
  EXPECT_EQ(world.settings().getInt("micro", -1), 0);
}

TEST(MicrophonePad, HoldingAFilledPadRecordsOverItsSample) {
  PadWorld w;
  // Five seconds, so the clip cannot end by itself before the hold stops it.
  w.give("M1", 44100 * 5);
  w.world.press("M1");
  EXPECT_TRUE(w.voice("M1")->isPlaying()) << "the press plays first";
  w.run(1.1);
  EXPECT_FALSE(w.voice("M1")->isPlaying()) << "after 1 s the hold stops it and asks for a take";
  // 1.1 + 0.6 = 1.7 s of holding is past the 1 s hold plus the half second before a take, 1.5 s in
  // all.
  w.run(0.6);
  EXPECT_TRUE(w.mic("M1")->recording);
  EXPECT_EQ(w.voice("M1")->clip()->name(), "old") << "the old sample stays until the take stops";
  w.world.release("M1");
  w.world.tap("M1");
  EXPECT_EQ(w.voice("M1")->clip()->name(), "RecordedSound");
}

TEST(MicrophonePad, TheTransportPausesAndResumesWhereItStood) {
  PadWorld w;
  w.give("M1", 44100 * 5);
  w.give("M2", 44100 * 5);
  w.world.tap("M1");
  w.run(1.0);
  auto* pad = w.world.find("M1")->getComponent<goMic>();
  pad->toPause(true);
  // M2 has a clip but is not playing, so pausing it must leave it silent.
  w.world.find("M2")->getComponent<goMic>()->toPause(true);
  w.run(0.5);
  // Read after another half second of frames: a value near 1.0 and not 1.5 shows that the position
  // stood still.
  const double at = w.voice("M1")->time();
  EXPECT_NEAR(at, 1.0, 0.05);
  pad->toPause(false);
  w.world.frame();
  EXPECT_TRUE(w.voice("M1")->isPlaying());
  EXPECT_GE(w.voice("M1")->time(), at);
  EXPECT_FALSE(w.voice("M2")->isPlaying());
}

TEST(SamplePad, AnyPressFinishesTheTakeAndAnEmptyPadRecordsOnRelease) {
  PadWorld w;
  w.world.tap("S1");
  ASSERT_TRUE(w.scr->isRecording_sv);
  EXPECT_EQ(w.scr->Obj_target, w.world.find("S1"));
  w.run(1.0);
  w.world.press("S2");  // finishes S1's take
  EXPECT_FALSE(w.scr->isRecording_sv);
  EXPECT_TRUE(w.voice("S1")->clip());
  w.world.release("S2");  // S2 is empty: its release starts its own take
  EXPECT_TRUE(w.scr->isRecording_sv);
  EXPECT_EQ(w.scr->Obj_target, w.world.find("S2"));
}

TEST(SamplePad, HoldingRecordsOverAndADragOffCancelsTheTap) {
  PadWorld w;
  w.give("S1", 44100);
  w.world.press("S1");
  w.run(2.5);
  EXPECT_TRUE(w.scr->isRecording_sv) << "held for more than 2 s";
  w.world.release("S1");
  EXPECT_FALSE(w.voice("S1")->isPlaying());
  // Ends the take the hold began; otherwise the press on S2 would go into finishing it, as in the
  // test above.
  w.scr->FinishRec();

  w.give("S2", 44100);
  w.world.press("S2");
  // The drag is signalled by a direct call between press and release, so the release that follows
  // has to count for nothing.
  w.world.find("S2")->getComponent<LAFM_ButtonSample>()->onDragOut();
  w.world.release("S2");
  EXPECT_FALSE(w.voice("S2")->isPlaying());
  w.world.tap("S2");
  EXPECT_TRUE(w.voice("S2")->isPlaying());
  // The clip is 44100 frames, 1 s, so 1.1 s is just past its end.
  w.run(1.1);
  EXPECT_FALSE(w.voice("S2")->isPlaying()) << "stopped at the sample's end";
}

}  // namespace
