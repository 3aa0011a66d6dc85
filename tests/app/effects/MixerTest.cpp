// Tempo and transpose on the real main scene: the steppers' limits and labels, hold-to-repeat
// on fixed ticks, the sign of reversed voices, the loop period and phase in the render, the
// pitch of a tone through the transpose, and the mixer layout a reload finds.
#include <gtest/gtest.h>

#include <cmath>

#include "app/loops/PresetScr.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/EngineMixer.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/app/effects/EffectsFixture.h"

namespace effects_test {
namespace {

// A null label gives a marker text, so a label the scene failed to bind fails the comparison
// instead of crashing the test.
std::string text(qv::ui::Label* l) { return l ? l->text() : "<no label>"; }

TEST(Tempo, FiftyPressesReachTheTopAndTheFiftyFirstChangesNothingBothWays) {
  struct Case {
    const char* button;
    float bpm;
    const char* label;
  };
  // One press moves bpm by 0.5 but the label by a whole unit. Fifty presses from 100 therefore
  // give 125 or 75, while the label reads 150 or 050, padded to three digits.
  for (Case c : {Case{"plus", 125, "150"}, Case{"minus", 75, "050"}}) {
    EffectsFixture f;
    qv::Object* button = f.control("bpm", c.button);
    for (int i = 0; i < 50; ++i) {
      f.press(button);
      f.release(button);
    }
    EXPECT_FLOAT_EQ(f.mixer().bpm, c.bpm) << c.button;
    EXPECT_EQ(text(f.mixer().bpmLabel), c.label) << c.button;
    f.press(button);
    f.release(button);
    EXPECT_FLOAT_EQ(f.mixer().bpm, c.bpm) << c.button;
    EXPECT_EQ(text(f.mixer().bpmLabel), c.label) << c.button;
    EXPECT_FLOAT_EQ(f.mixer().trnsp, 100) << "tempo leaves transpose alone";
  }
}

TEST(Tempo, AShortHoldGivesOneStepAndALongHoldRepeatsTwentyFiveTimesASecondAfterThreeTenths) {
  EffectsFixture f;
  qv::Object* plus = f.control("bpm", "plus");
  f.press(plus);
  // Shorter than the 0.3 s delay before repeating, so only the step of the press itself counts,
  // from 100 to 101.
  f.w().seconds(0.2);
  f.release(plus);
  f.w().seconds(0.5);
  EXPECT_FLOAT_EQ(f.mixer().bpmL, 101);

  f.press(plus);
  f.w().seconds(0.5);
  // Read after 0.5 s of holding, when repeating already runs, so the delay is not part of the
  // measured stretch.
  const float atHalf = f.mixer().bpmL;
  f.w().seconds(0.8);  // 40 fixed ticks of repeating
  // At 25 steps a second, 0.8 s gives 20 steps, one for every second tick. The tolerance of one
  // covers where the stretch begins between two steps.
  EXPECT_NEAR(f.mixer().bpmL - atHalf, 20, 1);
  f.release(plus);
  const float released = f.mixer().bpmL;
  f.w().seconds(0.5);
  EXPECT_FLOAT_EQ(f.mixer().bpmL, released);
}

TEST(Tempo, RepeatingStopsWhenTheHeldButtonIsDisabled) {
  EffectsFixture f;
  qv::Object* plus = f.control("transpose", "plus");
  f.press(plus);
  f.w().seconds(0.6);
  // The press alone gives 101, so a value above 102 proves that repeating had begun before the
  // button is disabled.
  ASSERT_GT(f.mixer().trnspL, 102);
  // The button is never released here, so being disabled has to end the repeat without a release
  // event.
  plus->getComponent<qv::ui::Button>()->setIsEnabled(false);
  f.w().frame();
  const float at = f.mixer().trnspL;
  f.w().seconds(0.5);
  EXPECT_FLOAT_EQ(f.mixer().trnspL, at);
}

TEST(Tempo, StepsKeepReversedVoicesAndTheMasterBackwardsAndStartAHeldVoiceForwards) {
  EffectsFixture f;
  f.w().tap("Beat1");
  f.w().frame();
  f.voice("Beat")->setPitch(-1);
  PresetScr::loop->setPitch(-1);
  // A rate of zero has no sign to keep, so the step has to choose a direction for this voice.
  f.voice("Bass")->setPitch(0);
  // Ten steps of 0.5 % make a rate of 1.05. It replaces the magnitude on each voice, and the sign
  // comes from the rate the voice had.
  for (int i = 0; i < 10; ++i) f.mixer().plusBPM();
  EXPECT_FLOAT_EQ(f.voice("Beat")->pitch(), -1.05f);
  EXPECT_FLOAT_EQ(PresetScr::loop->pitch(), -1.05f);
  EXPECT_FLOAT_EQ(f.voice("Bass")->pitch(), 1.05f);
  EXPECT_FLOAT_EQ(f.voice("Shot1")->pitch(), 1.05f);
}

TEST(Tempo, TheLoopPeriodInTheRenderShrinksByTheTempoRatio) {
  EffectsFixture f;
  f.mixer().Room(-10000);
  const int64_t length = 22050;
  f.playOn("Vox", rampClip(length));
  for (int i = 0; i < 50; ++i) f.mixer().plusBPM();  // rate 1.25
  f.w().seconds(0.2);
  std::vector<float> mix = f.render(2.0);
  std::vector<int64_t> wraps;
  for (size_t i = 1; i < mix.size() / 2; ++i) {
    // The mix is interleaved stereo, so 2 * i is the left sample of frame i. The ramp rises
    // slowly, and a drop of more than 0.5 between neighbouring frames can only be its jump back to
    // the start.
    if (mix[2 * (i - 1)] - mix[2 * i] > 0.5f) wraps.push_back(int64_t(i));
  }
  ASSERT_GE(wraps.size(), 3u);
  // 22050 samples at rate 1.25 last 17640 output frames, so two seconds hold about five periods.
  // Three wraps are the least that give two distances to compare.
  for (size_t k = 1; k < wraps.size(); ++k) EXPECT_NEAR(wraps[k] - wraps[k - 1], length / 1.25, 1.0);
}

TEST(Tempo, ALoopJoinedAfterATempoChangeStaysInPhaseWithTheMaster) {
  EffectsFixture f;
  f.w().tap("Beat1");
  f.w().seconds(0.7);
  // Beat1 is already playing when the tempo drops and Bass3 starts afterwards, so the test covers
  // a voice that lived through the change and one that joined after it.
  for (int i = 0; i < 30; ++i) f.mixer().minusBPM();  // rate 0.85
  f.w().seconds(0.5);
  f.w().tap("Bass3");
  f.w().seconds(3.0);
  for (const char* g : {"Beat", "Bass"}) {
    ASSERT_TRUE(f.voice(g)->isPlaying()) << g;
    EXPECT_FLOAT_EQ(f.voice(g)->pitch(), 0.85f) << g;
    // Exact equality is asked for: a single sample of drift from the master over the three seconds
    // would fail.
    EXPECT_EQ(f.voice(g)->timeSamples(), PresetScr::loop->timeSamples()) << g;
  }
}

TEST(Transpose, AToneMovesByTheSetRatioAndNoRateChanges) {
  struct Case {
    const char* button;
    int presses;
    double ratio;
  };
  // A press is worth 0.5 % of the rate, so 50 up give 1.25 and 40 down give 0.8. The 440 Hz tone
  // should then measure 550 Hz and 352 Hz.
  for (Case c : {Case{"plus", 50, 1.25}, Case{"minus", 40, 0.8}}) {
    EffectsFixture f;
    f.mixer().Room(-10000);
    f.playOn("Lead", sineClip(440, 0.5f));
    qv::Object* button = f.control("transpose", c.button);
    for (int i = 0; i < c.presses; ++i) {
      f.press(button);
      f.release(button);
    }
    EXPECT_FLOAT_EQ(f.mixer().parameter("Pitch"), static_cast<float>(c.ratio));
    f.w().seconds(0.6);  // past the shifter's start and its cross-fade
    EXPECT_NEAR(frequency(f.render(1.0)), 440 * c.ratio, 2.0) << c.button;
    // Transpose acts on the mixer's Pitch parameter, so the voice, the master loop and the tempo
    // keep their rates.
    EXPECT_FLOAT_EQ(f.voice("Lead")->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(PresetScr::loop->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(f.mixer().bpm, 100);
  }
}

// Key to sound: a voice started while the mix is transposed is heard (its first sample above
// -60 dBFS at the output) within 50 ms of the start at either end of the range; untransposed,
// within the limiter's look-ahead.
TEST(Transpose, AVoiceStartedWhileTransposedIsHeardWithin50Ms) {
  struct Case {
    const char* button;
    int presses;
    double limitMs;
  };
  for (Case c : {Case{"plus", 0, 5.0}, Case{"minus", 50, 50.0}, Case{"plus", 50, 50.0}}) {
    EffectsFixture f;
    f.mixer().Room(-10000);
    qv::Object* button = f.control("transpose", c.button);
    for (int i = 0; i < c.presses; ++i) {
      f.press(button);
      f.release(button);
    }
    f.w().seconds(0.6);  // the shifter started and faded in (on silence)
    // Throws away the audio gathered while waiting, so that frame 0 of the next take lies at the
    // start of the voice.
    f.w().takeAudio();
    f.playOn("Lead", sineClip(440, 0.5f));
    // Audio produced while the voice was being started is kept in front of the later render,
    // otherwise that part of the delay would go uncounted.
    std::vector<float> mix = f.w().takeAudio();
    const std::vector<float> more = f.render(0.2);
    mix.insert(mix.end(), more.begin(), more.end());
    size_t first = 0;
    while (first < mix.size() / 2 && std::fabs(mix[2 * first]) < 1e-3f) ++first;
    // If nothing passes the threshold, the search ends at the frame count. Without this check
    // silence would be reported as a long delay.
    ASSERT_LT(first, mix.size() / 2) << c.presses;
    // There are 44.1 frames in a millisecond at 44100 Hz, so the 50 ms limit is 2205 frames.
    EXPECT_LT(double(first) / 44.1, c.limitMs) << c.button << " x" << c.presses;
  }
}

// With key lock on (its switch, stored), the tempo still changes the speed but a sustained
// 440 Hz tone stays at 440 Hz from 75 % to 125 %: the shifter takes the inverse of the rate.
TEST(KeyLock, ASustainedToneKeepsItsPitchAcrossTheTempoRange) {
  for (float bpm : {75.0f, 125.0f}) {
    EffectsFixture f;
    f.mixer().Room(-10000);
    ASSERT_FALSE(f.mixer().keyLock()) << "off by default";
    f.press(f.w().find("KeyLock"));
    f.release(f.w().find("KeyLock"));
    ASSERT_TRUE(f.mixer().keyLock());
    EXPECT_EQ(f.w().settings().getInt("keylock"), 1);
    f.playOn("Lead", sineClip(440, 0.5f));
    f.mixer().setBPM(bpm);
    EXPECT_FLOAT_EQ(f.voice("Lead")->pitch(), bpm / 100.0f) << "the speed follows the tempo";
    // The two factors cancel: at 75 the voice runs at 0.75 and the shifter at 1.333, at 125 they
    // are 1.25 and 0.8.
    EXPECT_FLOAT_EQ(f.mixer().parameter("Pitch"), 100.0f / bpm);
    f.w().seconds(0.6);
    EXPECT_NEAR(frequency(f.render(1.0)), 440.0, 2.0) << bpm;
  }
}

TEST(MixerRouting, AnUnknownSlotReroutesToTheLastChoiceAndHiOnUsesTheMirrorGroup) {
  EffectsFixture f;
  Mixer& m = f.mixer();
  m.OnOff(3);
  EXPECT_EQ(f.voice("Perc")->outputGroup(), m.m[3]);
  // Moved back to main by hand, so the check after the unknown slot passes only if that call
  // really reroutes the voice.
  f.voice("Perc")->setOutputGroup(m.main);
  m.OnOff(7);
  EXPECT_EQ(m.c, m.m[3]);
  EXPECT_EQ(f.voice("Perc")->outputGroup(), m.m[3]);
  m.HiOn(true);
  EXPECT_EQ(f.voice("Shot4")->outputGroup(), m.him[3]);
  m.HiOn(false);
  EXPECT_EQ(f.voice("Shot4")->outputGroup(), m.m[3]);
  EXPECT_FLOAT_EQ(m.parameter("Pitch"), 1) << "routing leaves the transpose alone";
}

TEST(MixerLayout, EveryVoiceStartsOnTheMainGroupAndAReloadReusesTheGroups) {
  EffectsFixture f;
  qv::audio::EngineMixer& audio = f.w().audio()->mixer();
  const int groups = audio.groupCount();
  EXPECT_EQ(f.voice("Beat")->outputGroup(), f.mixer().main);
  EXPECT_EQ(f.voice("Shot12")->outputGroup(), f.mixer().main);
  for (int g : f.mixer().m) EXPECT_EQ(audio.parentOf(g), f.mixer().main);
  EXPECT_FLOAT_EQ(f.mixer().parameter("Cut"), 5150);
  EXPECT_FLOAT_EQ(f.mixer().parameter("RoomLevel"), -5000);

  // Drops the lines of the first load, so a "Mixer:" line found below can only come from the
  // reload.
  f.w().clearLog();
  ASSERT_TRUE(f.w().loadScene("ios"));
  f.w().frame();
  EXPECT_EQ(audio.groupCount(), groups);
  EXPECT_FALSE(f.w().logged("Mixer:")) << "a reload adds or exposes nothing twice";
  EXPECT_EQ(f.voice("Beat")->outputGroup(), audio.findGroup("Main"));
}

}  // namespace
}  // namespace effects_test
