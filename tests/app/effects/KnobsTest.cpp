// The per-pad knobs on the real main scene: the stored values and their conversions, the
// voices they reach, the drawing, the defaults of a first run, a restart on the same data
// folder, the writers of a voice's rate, and what the knobs do to the rendered mix.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/effects/FillAmounter.h"
#include "app/effects/Mixer.h"
#include "app/loops/Player.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "tests/app/effects/EffectsFixture.h"
#include "tests/harness/TempDir.h"

namespace effects_test {
namespace {

FillAmounter& knob(EffectsFixture& f, const std::string& pad) {
  return *f.w().find("Knob" + pad)->getComponent<FillAmounter>();
}
float rotation(EffectsFixture& f, const std::string& pad) {
  return f.w().find("Knob" + pad)->child(0)->transform().localRotation;
}
// Makes the pad its group's current one (a press starts its loop).
void makeCurrent(EffectsFixture& f, const std::string& pad) {
  f.press(f.w().find(pad));
  f.release(f.w().find(pad));
}

TEST(PadKnob, VolumeStoresTheTurnAndReachesTheCurrentPadAndItsOneShotAsThePresetAsks) {
  EffectsFixture f;
  makeCurrent(f, "Beat1");
  FillAmounter& k = knob(f, "Beat1");
  k.fxs = f.w().find("Shot1");
  f.w().settings().setInt("preset", 3);
  k.setValue(0.8f);
  EXPECT_FLOAT_EQ(f.w().settings().getFloat("Volume_Beat1", -1), 0.8f);
  EXPECT_FLOAT_EQ(f.voice("Shot1")->volume(), 0.48f);
  EXPECT_FLOAT_EQ(f.voice("Beat")->volume(), 0.8f);
  f.w().settings().setInt("preset", 9);
  k.setValue(0.8f);
  EXPECT_FLOAT_EQ(f.voice("Shot1")->volume(), 0.8f);

  // A pad that is not its group's current one keeps its value in store only.
  knob(f, "Beat2").setValue(0.3f);
  EXPECT_FLOAT_EQ(f.w().settings().getFloat("Volume_Beat2", -1), 0.3f);
  EXPECT_FLOAT_EQ(f.voice("Beat")->volume(), 0.8f);
}

TEST(PadKnob, EachModeStoresItsConversionAndTheFaceTurns135DegreesEachWay) {
  EffectsFixture f;
  makeCurrent(f, "Bass1");
  struct Case {
    int mode;
    float value;
    const char* key;
    float stored;
  };
  const Case cases[] = {
      {FillAmounter::Pan, 0.25f, "Pan_Bass1", -0.5f},  {FillAmounter::Pan, 1.0f, "Pan_Bass1", 1.0f},
      {FillAmounter::Pitch, 0.0f, "Pitch_Bass1", 0.5f}, {FillAmounter::Pitch, 0.5f, "Pitch_Bass1", 1.0f},
      {FillAmounter::Volume, 0.0f, "Volume_Bass1", 0.0f},
  };
  FillAmounter& k = knob(f, "Bass1");
  for (const Case& c : cases) {
    k.knobtype = c.mode;
    k.setValue(c.value);
    EXPECT_FLOAT_EQ(f.w().settings().getFloat(c.key, 99), c.stored) << c.key << " at " << c.value;
  }
  EXPECT_FLOAT_EQ(f.voice("Bass")->panStereo(), 1.0f);
  EXPECT_FLOAT_EQ(f.voice("Bass")->pitch(), 1.0f);

  k.knobtype = 7;  // any other mode only moves the knob
  k.setValue(0);
  EXPECT_FLOAT_EQ(rotation(f, "Bass1"), 135);
  k.setValue(1);
  EXPECT_FLOAT_EQ(rotation(f, "Bass1"), -135);
  k.setValue(0.5f);
  EXPECT_FLOAT_EQ(rotation(f, "Bass1"), 0);
  k.setValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(k.value(), 0) << "a NaN never reaches a voice";
}

TEST(PadKnob, AFillKnobShowsItsValueAsFillAndDoesNotTurn) {
  EffectsFixture f;
  qv::Object* knobObject = f.w().find("KnobLead1");
  auto* own = knobObject->getComponent<qv::ui::Sprite>();
  own->setSpriteName(FillAmounter::kFillSprite);
  FillAmounter& k = knob(f, "Lead1");
  k.foreground = knobObject;
  const float before = rotation(f, "Lead1");
  k.setValue(0.3f);
  EXPECT_FLOAT_EQ(own->fillAmount(), 0.3f);
  EXPECT_FLOAT_EQ(rotation(f, "Lead1"), before);
}

TEST(PadKnob, AnUpwardDragTurnsItUpAndClampsTheWheelStepsAndADoubleClickReturnsToTheDefault) {
  EffectsFixture f;
  FillAmounter& k = knob(f, "Vox2");
  f.press(f.w().find("PanButton"));  // the knob rows take touches only while they show
  ASSERT_EQ(k.knobtype, FillAmounter::Pan);
  ASSERT_FLOAT_EQ(k.value(), 0.5f);
  // A real pointer: down on the knob, 300 virtual pixels up (the world's screen is the
  // virtual screen), up.
  f.w().pointerOn("KnobVox2", {0, 0}, qv::PointerEvent::Kind::Down);
  const qv::Vec2 at = f.w().runtime().input().pointerPosition();
  f.w().runtime().input().pushPointer({qv::PointerEvent::Kind::Move, {at.x, at.y - 40}});
  f.w().frame();
  EXPECT_NEAR(k.value(), 0.7f, 1e-4);
  f.w().runtime().input().pushPointer({qv::PointerEvent::Kind::Move, {at.x + 80, at.y - 300}});
  f.w().frame();
  f.w().runtime().input().pushPointer({qv::PointerEvent::Kind::Up, {at.x + 80, at.y - 300}});
  f.w().frame();
  EXPECT_FLOAT_EQ(k.value(), 1) << "clamped";
  EXPECT_FLOAT_EQ(f.w().settings().getFloat("Pan_Vox2", 0), 1);

  // The wheel, as a user or a script turns it over the knob.
  f.w().runtime().input().pushPointer({qv::PointerEvent::Kind::Wheel, at, -4});
  f.w().frame();
  EXPECT_NEAR(k.value(), 0.8f, 1e-4);
  qv::ui::InputScript script;
  ASSERT_TRUE(script.parse("0 wheel KnobVox2 -2\n"));
  script.update(f.w().runtime());
  f.w().frame();
  EXPECT_NEAR(k.value(), 0.7f, 1e-4);

  f.w().doubleClick("KnobVox2");
  EXPECT_FLOAT_EQ(k.value(), 0.5f) << "the centre after a mode change";
  EXPECT_FLOAT_EQ(f.w().settings().getFloat("Pan_Vox2", 1), 0);
}

TEST(PadKnob, AFirstRunPlaysEveryPadAtFullVolumeCentredAtRateOneInEveryMode) {
  EffectsFixture f;
  const char* pads[] = {"Beat3", "Bass2", "Lead6", "Pad1", "Perc4", "Vox5"};
  const char* groups[] = {"Beat", "Bass", "Lead", "Pads", "Perc", "Vox"};
  for (const char* p : pads) makeCurrent(f, p);
  // Each tools button reloads every knob's stored value of its mode; none is stored yet.
  for (const char* tool : {"VolumeButton", "PitchButton", "PanButton"}) {
    f.press(f.w().find(tool));
    for (const char* g : groups) {
      qv::AudioSource* v = f.voice(g);
      EXPECT_FLOAT_EQ(v->volume(), 1) << g << " after " << tool;
      EXPECT_FLOAT_EQ(v->panStereo(), 0) << g << " after " << tool;
      EXPECT_FLOAT_EQ(std::fabs(v->pitch()), 1) << g << " after " << tool;
      EXPECT_TRUE(v->isPlaying()) << g;
    }
  }
  EXPECT_FLOAT_EQ(f.w().settings().getFloat("Volume_Perc4", 0), 1);
  EXPECT_FLOAT_EQ(f.w().settings().getFloat("Pitch_Perc4", 0), 1);
}

TEST(PadKnob, AStoredValueThatIsNotANumberCountsAsMissing) {
  EffectsFixture f;
  makeCurrent(f, "Lead2");
  f.w().settings().setFloat("Volume_Lead2", std::numeric_limits<float>::infinity());
  f.w().settings().setFloat("Pitch_Lead2", std::numeric_limits<float>::quiet_NaN());
  f.press(f.w().find("VolumeButton"));
  EXPECT_FLOAT_EQ(f.voice("Lead")->volume(), 1);
  f.press(f.w().find("PitchButton"));
  EXPECT_FLOAT_EQ(f.voice("Lead")->pitch(), 1);
  EXPECT_FLOAT_EQ(f.w().settings().getFloat("Pitch_Lead2", 0), 1) << "written back as a number";
}

TEST(PadKnob, StoredValuesSurviveARestartOnTheSameDataFolder) {
  qv::test::TempDir data;
  qv::test::WorldOptions o;
  o.dataDir = data.path();
  {
    EffectsFixture f(o);
    knob(f, "Beat1").setValue(0.3f);
    FillAmounter& pan = knob(f, "Bass3");
    pan.knobtype = FillAmounter::Pan;
    pan.setValue(0.25f);
  }
  EffectsFixture f(o);
  EXPECT_FLOAT_EQ(knob(f, "Beat1").value(), 0.3f);
  EXPECT_FLOAT_EQ(knob(f, "Beat1").default_value, 0.3f) << "a double click returns to the start value";
  EXPECT_FLOAT_EQ(f.w().settings().getFloat("Pan_Bass3", 0), -0.5f);
  makeCurrent(f, "Beat1");
  makeCurrent(f, "Bass3");
  f.press(f.w().find("VolumeButton"));
  EXPECT_FLOAT_EQ(f.voice("Beat")->volume(), 0.3f);
  f.press(f.w().find("PanButton"));
  EXPECT_FLOAT_EQ(knob(f, "Bass3").value(), 0.25f);
  EXPECT_FLOAT_EQ(f.voice("Bass")->panStereo(), -0.5f);
}

// Every start of a pad gives its group voice that pad's stored volume, pan and rate, whatever
// the last pad of the group left there: after a restart, through a row of switches, with the
// tempo moved and with a reversed pad; a pad never turned plays at full volume, centred, at
// the tempo's rate.
TEST(PadKnob, APadsStartPlaysItsStoredValuesAfterARestartAndThroughARowOfSwitches) {
  qv::test::TempDir data;
  qv::test::WorldOptions o;
  o.dataDir = data.path();
  {
    EffectsFixture f(o);
    qv::Settings& s = f.w().settings();
    s.setFloat("Volume_Beat1", 0.2f);
    s.setFloat("Pitch_Beat1", 1.25f);
    s.setFloat("Pan_Beat1", -0.5f);
    s.setFloat("Volume_Beat3", 0.6f);
    s.setFloat("Pitch_Beat3", 0.75f);
    s.setFloat("Pan_Beat3", 1);
    s.setFloat("Volume_Fx2", 0.4f);
    s.setFloat("Pan_Fx2", -1);
  }
  EffectsFixture f(o);
  qv::AudioSource* beat = f.voice("Beat");
  struct Step {
    const char* pad;
    int tempoSteps;  // tempo presses before the pad's (each +0.5 %)
    float volume, pan, rate;
  };
  const Step steps[] = {
      {"Beat1", 0, 0.2f, -0.5f, 1.25f}, {"Beat2", 0, 1, 0, 1},       {"Beat3", 0, 0.6f, 1, 0.75f},
      {"Beat2", 2, 1, 0, 1.01f},        {"Beat1", 0, 0.2f, -0.5f, 1.25f},
  };
  for (const Step& st : steps) {
    for (int i = 0; i < st.tempoSteps; ++i) f.mixer().plusBPM();
    makeCurrent(f, st.pad);
    ASSERT_TRUE(beat->isPlaying()) << st.pad;
    EXPECT_FLOAT_EQ(beat->volume(), st.volume) << st.pad;
    EXPECT_FLOAT_EQ(beat->panStereo(), st.pan) << st.pad;
    EXPECT_FLOAT_EQ(beat->pitch(), st.rate) << st.pad;
  }

  // A reversed pad starts backwards at its own rate.
  f.w().settings().setInt("rev", 1);
  makeCurrent(f, "Beat3");  // in reverse mode a press marks the pad
  f.w().settings().setInt("rev", 0);
  makeCurrent(f, "Beat3");
  EXPECT_FLOAT_EQ(beat->pitch(), -0.75f);

  // The hold row takes the held pad's values while it sounds.
  f.press(f.w().find("Fx2"));
  f.w().frames(2);
  ASSERT_TRUE(f.voice("E")->isPlaying());
  EXPECT_FLOAT_EQ(f.voice("E")->volume(), 0.4f);
  EXPECT_FLOAT_EQ(f.voice("E")->panStereo(), -1);
  f.release(f.w().find("Fx2"));
}

TEST(PadKnob, RateWritersKeepTheReverseSignAndTheLatestMagnitudeWins) {
  EffectsFixture f;
  makeCurrent(f, "Pad2");
  qv::AudioSource* v = f.voice("Pads");
  FillAmounter& k = knob(f, "Pad2");
  k.knobtype = FillAmounter::Pitch;
  k.setValue(1);  // rate 1.5
  EXPECT_FLOAT_EQ(v->pitch(), 1.5f);
  v->setPitch(-v->pitch());  // the loop plays backwards, as a reversed pad's start sets it
  k.setValue(0);
  EXPECT_FLOAT_EQ(v->pitch(), -0.5f) << "the knob sets the speed and keeps the direction";
  f.mixer().plusBPM();  // a tempo step replaces the knob's magnitude with the tempo's
  f.w().frame();
  EXPECT_NEAR(std::fabs(v->pitch()), std::fabs(f.mixer().getSpeed()), 1e-6);
  EXPECT_LT(v->pitch(), 0);
  k.setValue(0.25f);
  EXPECT_FLOAT_EQ(v->pitch(), -0.75f) << "and a later turn replaces the tempo's";
}

// The render: the knob's level and pan reach the mix (limiter and room tail off).
class KnobRender : public ::testing::Test {
 protected:
  KnobRender() : f(options()) {
    f.mixer().Room(-10000);
    f.w().frame();
    f.playOn("Beat", sineClip(440, 0.25f));
    // The scene's start made the first pad of every group current.
    k = &knob(f, "Beat1");
  }
  static qv::test::WorldOptions options() {
    qv::test::WorldOptions o;
    o.limiter = false;
    return o;
  }
  static double channelRms(const std::vector<float>& stereo, size_t channel) {
    double sum = 0;
    for (size_t i = channel; i < stereo.size(); i += 2) sum += double(stereo[i]) * stereo[i];
    return std::sqrt(sum / double(stereo.size() / 2));
  }
  EffectsFixture f;
  FillAmounter* k = nullptr;
};

TEST_F(KnobRender, HalfVolumeIsSixDecibelsDownAndAHardPanLeavesOneChannelSilent) {
  f.render(0.1);
  const double full = rms(f.render(0.5));
  k->setValue(0.5f);
  f.render(0.05);  // past the ramp
  const double half = rms(f.render(0.5));
  EXPECT_NEAR(dB(half / full), -6.02, 0.5);

  k->setValue(1);
  k->knobtype = FillAmounter::Pan;
  k->setValue(1);  // hard right
  f.render(0.05);
  const std::vector<float> right = f.render(0.5);
  EXPECT_GT(channelRms(right, 1), 0.05);
  EXPECT_LT(channelRms(right, 0), channelRms(right, 1) * 1e-3);
  k->setValue(0);  // hard left
  f.render(0.05);
  const std::vector<float> left = f.render(0.5);
  EXPECT_LT(channelRms(left, 1), channelRms(left, 0) * 1e-3);
}

}  // namespace
}  // namespace effects_test
