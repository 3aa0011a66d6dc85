// The group sliders and pan knobs and the tools buttons on the real main scene: which voices a
// group control reaches, the colours, the re-apply after a preset load and the reset, names
// without a group, and how the tools buttons, the effects view and the full reset close each
// other.
#include <gtest/gtest.h>

#include <set>

#include "app/effects/FXButton.h"
#include "app/effects/FXMaster.h"
#include "app/effects/FillAmounter.h"
#include "app/effects/PanVolume.h"
#include "app/effects/PanelSwitcher.h"
#include "app/effects/UIKnob.h"
#include "app/loops/PresetScr.h"
#include "app/common/Texturer.h"
#include "app/startup/LoadingScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Widget.h"
#include "tests/app/effects/EffectsFixture.h"

namespace effects_test {
namespace {

// The tests move one group's slider or pan knob, or press a tools button, then read back the
// voice, the widget colours or the view alphas. Each test but the name table starts from a new
// EffectsFixture, so levels begin at 1 and pans at 0. A control's index is the number in its
// object name: 1 reaches Bass, 2 Lead, 3 Pads, 5 Perc and 6 Vox. A control acts on the voice of
// its group's current pad, so tests call makeCurrent before they check a voice, unless they rely
// on the pads the scene's start made current. The lookup helpers dereference what they find, so
// every name passed must exist in the scene.
qv::ui::Slider& slider(EffectsFixture& f, int group) {
  return *f.w().find("S" + std::to_string(group))->getComponent<qv::ui::Slider>();
}
UIKnob& panKnob(EffectsFixture& f, int group) {
  return *f.w().find("P" + std::to_string(group))->getComponent<UIKnob>();
}
PanVolume& levels(EffectsFixture& f) { return *f.w().find("SlidersPanel")->getComponent<PanVolume>(); }
// Pressing a pad makes it its group's current one. The release keeps the pad from staying held
// while the test goes on.
void makeCurrent(EffectsFixture& f, const std::string& pad) {
  f.press(f.w().find(pad));
  f.release(f.w().find(pad));
}
bool lit(EffectsFixture& f, const char* button) { return f.w().find(button)->getComponent<Texturer>()->fi; }
bool open(EffectsFixture& f, const char* button) {
  return f.w().find(button)->getComponent<PanelSwitcher>()->isActive;
}
float alpha(EffectsFixture& f, const char* object) { return FXMaster::alphaOf(f.w().find(object)); }
// The mode is a field of each knob, so this samples one pad knob to see which mode the tools
// buttons last set.
int knobMode(EffectsFixture& f) { return f.w().find("KnobPerc3")->getComponent<FillAmounter>()->knobtype; }

TEST(GroupLevels, ASliderAndItsPanKnobReachOnlyTheirGroupsCurrentPadAndItsOwnSoundPads) {
  EffectsFixture f;
  // An own-sound pad with a voice of its own, listed with the bass group.
  qv::Object* mic = nullptr;
  f.w().build([&](qv::Runtime& rt) {
    mic = rt.createObject("M1");
    mic->addComponent<qv::AudioSource>();
  });
  // The list entry alone ties M1 to group 1, as nothing in its name points to the bass group.
  levels(f).objs[1].push_back(mic);
  // Beat gets a current pad too, so its unchanged volume and pan show that the bass controls stay
  // within their group.
  makeCurrent(f, "Beat1");
  makeCurrent(f, "Bass2");

  slider(f, 1).setValue(0.5f);
  EXPECT_FLOAT_EQ(f.voice("Bass")->volume(), 0.5f);
  EXPECT_FLOAT_EQ(mic->getComponent<qv::AudioSource>()->volume(), 0.5f);
  EXPECT_FLOAT_EQ(f.voice("Beat")->volume(), 1);
  EXPECT_FLOAT_EQ(f.voice("Lead")->volume(), 1);

  // The knob's 0 to 1 range maps to a pan of 2 * value - 1, so 0 is hard left, 0.5 the centre and
  // 1 hard right.
  const struct {
    float value, pan;
  } pans[] = {{0, -1}, {1, 1}, {0.5f, 0}};
  for (auto p : pans) {
    panKnob(f, 1).setValue(p.value);
    EXPECT_FLOAT_EQ(f.voice("Bass")->panStereo(), p.pan);
    EXPECT_FLOAT_EQ(mic->getComponent<qv::AudioSource>()->panStereo(), p.pan);
  }
  EXPECT_FLOAT_EQ(f.voice("Beat")->panStereo(), 0);

  // The group voice keeps the level when the group switches pads.
  makeCurrent(f, "Bass4");
  EXPECT_FLOAT_EQ(f.voice("Bass")->volume(), 0.5f);
}

TEST(GroupLevels, ChangesAfterTheSetUpTurnCyanAndTheResetPutsLevelsAndColoursBack) {
  EffectsFixture f;
  auto colour = [](qv::ui::Widget* w) { return w->color(); };
  ASSERT_LT(f.w().runtime().time().unscaledTime, 0.4);
  slider(f, 2).setValue(0.9f);
  EXPECT_EQ(colour(slider(f, 2).foreground()), qv::Color::white()) << "set-up changes keep their colours";
  f.w().seconds(0.5);
  makeCurrent(f, "Lead1");
  slider(f, 2).setValue(0.4f);
  panKnob(f, 2).setValue(0.2f);
  const qv::Color cyan{0, 1, 1, 1};
  EXPECT_EQ(colour(slider(f, 2).foreground()), cyan);
  EXPECT_EQ(colour(slider(f, 2).thumb()->getComponent<qv::ui::Widget>()), cyan);
  EXPECT_EQ(colour(panKnob(f, 2).foreground->getComponent<qv::ui::Widget>()), cyan);
  // A slider still at full volume is reset too; the voice under it keeps its pad knob's level.
  f.w().find("KnobBeat1")->getComponent<FillAmounter>()->setValue(0.2f);

  f.w().tap("ResetButton");
  EXPECT_FLOAT_EQ(slider(f, 2).value(), 1);
  EXPECT_FLOAT_EQ(panKnob(f, 2).value(), 0.5f);
  EXPECT_FLOAT_EQ(f.voice("Lead")->volume(), 1);
  EXPECT_FLOAT_EQ(f.voice("Lead")->panStereo(), 0);
  EXPECT_FLOAT_EQ(f.voice("Beat")->volume(), 0.2f);
  EXPECT_EQ(colour(slider(f, 2).foreground()), qv::Color::white());
  EXPECT_EQ(colour(panKnob(f, 2).foreground->getComponent<qv::ui::Widget>()), qv::Color::white());
}

// The group voice plays the pad knob's level times the group slider and the two pans added,
// whichever moved last and through a switch of pads.
TEST(GroupLevels, TheVoicePlaysThePadKnobUnderTheGroupSliderWhicheverMovedLast) {
  EffectsFixture f;
  makeCurrent(f, "Perc2");
  auto* knob = f.w().find("KnobPerc2")->getComponent<FillAmounter>();
  knob->setValue(0.3f);
  EXPECT_FLOAT_EQ(f.voice("Perc")->volume(), 0.3f);
  slider(f, 5).setValue(0.6f);
  EXPECT_FLOAT_EQ(f.voice("Perc")->volume(), 0.18f) << "the slider acts on top of the knob";
  knob->setValue(0.9f);
  EXPECT_FLOAT_EQ(f.voice("Perc")->volume(), 0.54f) << "and the knob under the slider";
  EXPECT_FLOAT_EQ(slider(f, 5).value(), 0.6f);
  makeCurrent(f, "Perc5");  // never turned: full volume under the slider
  EXPECT_FLOAT_EQ(f.voice("Perc")->volume(), 0.6f);

  knob->knobtype = FillAmounter::Pan;
  knob->setValue(0.75f);  // pan 0.5, stored for Perc2
  panKnob(f, 5).setValue(0.25f);  // group pan -0.5
  EXPECT_FLOAT_EQ(f.voice("Perc")->panStereo(), -0.5f) << "Perc5 is centred";
  makeCurrent(f, "Perc2");
  EXPECT_FLOAT_EQ(f.voice("Perc")->panStereo(), 0);
  panKnob(f, 5).setValue(1);  // group pan 1: the sum clamps
  EXPECT_FLOAT_EQ(f.voice("Perc")->panStereo(), 1);
}

TEST(GroupLevels, APresetLoadReappliesEverySliderToItsGroupsVoice) {
  EffectsFixture f;
  makeCurrent(f, "Vox1");
  slider(f, 6).setValue(0.35f);
  // Slider and voice now disagree, so only a re-apply during the load can bring 0.35 back.
  f.voice("Vox")->setVolume(1);  // as a new preset's start would leave it
  f.w().tap("NextPreset");
  // The load takes several frames, so the test waits for the master loop to play and then gives
  // the re-apply half a second more.
  ASSERT_TRUE(f.w().runUntil([] { return PresetScr::loop && PresetScr::loop->isPlaying(); }, 20));
  f.w().seconds(0.5);
  EXPECT_FLOAT_EQ(f.voice("Vox")->volume(), 0.35f);
}

TEST(GroupLevels, TheWheelAndADoubleClickReachTheSliderAndKnobUnderThePointer) {
  EffectsFixture f;
  // The panel is opened first so that the slider and the knob are on show under the pointer.
  f.w().click("SlidersTab");
  ASSERT_FLOAT_EQ(alpha(f, "SlidersPanel"), 1);
  auto wheelOver = [&](const char* name, float notches) {
    // The wheel event carries the pointer's present position, so the pointer has to be moved onto
    // the object first.
    f.w().pointerOn(name, {0, 0}, qv::PointerEvent::Kind::Move);
    f.w().runtime().input().pushPointer(
        {qv::PointerEvent::Kind::Wheel, f.w().runtime().input().pointerPosition(), notches});
    f.w().frame();
  };
  wheelOver("S3", -4);
  // A notch is worth 0.05, so four downwards take the slider from 1 to 0.8.
  EXPECT_NEAR(slider(f, 3).value(), 0.8f, 1e-5);
  EXPECT_NEAR(f.voice("Pads")->volume(), 0.8f, 1e-5) << "the start made Pad1 current";
  wheelOver("P3", 3);
  EXPECT_NEAR(panKnob(f, 3).value(), 0.65f, 1e-5);
  // Three notches up take the knob from 0.5 to 0.65, and 2 * 0.65 - 1 gives a pan of 0.3.
  EXPECT_NEAR(f.voice("Pads")->panStereo(), 0.3f, 1e-5);
  // Two down and up pairs on the thumb make the double click, which returns the slider from 0.8 to
  // full volume.
  for (int click = 0; click < 2; ++click) {
    f.w().pointerOn("S3/thumb", {0, 0}, qv::PointerEvent::Kind::Down);
    f.w().pointerOn("S3/thumb", {0, 0}, qv::PointerEvent::Kind::Up);
  }
  EXPECT_FLOAT_EQ(slider(f, 3).value(), 1);
  EXPECT_FLOAT_EQ(f.voice("Pads")->volume(), 1);
  f.w().doubleClick("P3");
  EXPECT_FLOAT_EQ(f.voice("Pads")->panStereo(), 0);
}

TEST(GroupLevels, AControlWhoseNameCarriesNoGroupChangesNothingAndWarnsOnce) {
  // A valid name is one letter and a number from 0 to 6. A missing number, a sign, trailing
  // letters, a number out of range and an empty name all give -1.
  const struct {
    const char* name;
    int index;
  } names[] = {{"S0", 0}, {"S6", 6}, {"P3", 3}, {"S", -1}, {"S7", -1}, {"S-1", -1},
               {"Sx", -1}, {"S2a", -1}, {"S99999", -1}, {"", -1}};
  for (auto n : names) EXPECT_EQ(PanVolume::groupIndex(n.name), n.index) << n.name;

  EffectsFixture f;
  qv::ui::Slider* stray = nullptr;
  f.w().build([&](qv::Runtime& rt) { stray = rt.createObject("Loudness")->addComponent<qv::ui::Slider>(); });
  f.w().clearLog();
  stray->set(0.1f, false);
  levels(f).goSlide(*stray);
  // The second call repeats the first exactly, to show that the warning is given once and not on
  // each move.
  levels(f).goSlide(*stray);
  int warnings = 0;
  // Each line that quotes the object's name adds one, so other messages in the log do not disturb
  // the count.
  for (const std::string& line : f.w().logLines()) warnings += line.find("\"Loudness\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_FLOAT_EQ(f.voice("Beat")->volume(), 1);
}

TEST(ToolsButtons, OneViewOpensAtATimeAndSwitchingKnobModesNeverShowsThePads) {
  EffectsFixture f;
  f.press(f.w().find("PanButton"));
  EXPECT_TRUE(open(f, "PanButton"));
  EXPECT_TRUE(lit(f, "PanButton"));
  EXPECT_FLOAT_EQ(alpha(f, "KnobRows"), 1);
  EXPECT_FLOAT_EQ(alpha(f, "Beat"), 0);
  EXPECT_EQ(knobMode(f), FillAmounter::Pan);

  // Pressing another tools button swaps the mode while the knob rows stay up, so the pads stay
  // hidden.
  f.press(f.w().find("VolumeButton"));
  EXPECT_FALSE(open(f, "PanButton"));
  EXPECT_FALSE(lit(f, "PanButton"));
  EXPECT_TRUE(lit(f, "VolumeButton"));
  EXPECT_FLOAT_EQ(alpha(f, "KnobRows"), 1);
  EXPECT_FLOAT_EQ(alpha(f, "Beat"), 0);
  EXPECT_EQ(knobMode(f), FillAmounter::Volume);

  // A second press on the open button closes its view and brings the pads back.
  f.press(f.w().find("VolumeButton"));
  EXPECT_FALSE(open(f, "VolumeButton"));
  EXPECT_FALSE(lit(f, "VolumeButton"));
  EXPECT_FLOAT_EQ(alpha(f, "KnobRows"), 0);
  EXPECT_FLOAT_EQ(alpha(f, "Beat"), 1);

  // The piano view shows the pads.
  f.press(f.w().find("PianoButton"));
  EXPECT_TRUE(lit(f, "PianoButton"));
  EXPECT_FLOAT_EQ(alpha(f, "KnobRows"), 0);
  EXPECT_FLOAT_EQ(alpha(f, "Beat"), 1);
}

TEST(ToolsButtons, TheEffectsViewAndTheToolsViewsCloseEachOtherAndTheFullResetClosesThem) {
  EffectsFixture f;
  f.openEffectsView();
  ASSERT_TRUE(FXButton::stateFX);
  // Opening a tools view has to clear the static effects flag and the effects button's light as
  // well as set the knob mode.
  f.press(f.w().find("PitchButton"));
  EXPECT_FALSE(FXButton::stateFX);
  EXPECT_FALSE(lit(f, "FXbtnsprt"));
  EXPECT_TRUE(open(f, "PitchButton"));
  EXPECT_EQ(knobMode(f), FillAmounter::Pitch);

  f.openEffectsView();
  EXPECT_TRUE(FXButton::stateFX);
  EXPECT_FALSE(open(f, "PitchButton"));
  EXPECT_FALSE(lit(f, "PitchButton"));
  EXPECT_FLOAT_EQ(alpha(f, "KnobRows"), 0);

  f.openEffectsView();  // closes it
  // The keyboard reaches the tools buttons as a touch does.
  f.w().key(qv::Key::LeftAlt, true);
  // The frame between key down and key up lets the press be handled before the release arrives.
  f.w().frame();
  f.w().key(qv::Key::LeftAlt, false);
  f.w().frame();
  ASSERT_TRUE(open(f, "PanButton"));
  f.w().tap("LoopReset");
  f.w().frames(2);
  EXPECT_FALSE(open(f, "PanButton"));
  EXPECT_FLOAT_EQ(alpha(f, "KnobRows"), 0);
  EXPECT_FLOAT_EQ(alpha(f, "Beat"), 1);
}

// Every knob leaves pitch or pan mode whichever way the screen goes back to its start state:
// the first-run mark and knob type at start, the start-up component's Reset and the full
// reset (STOP).
TEST(ToolsButtons, TheStartTheStartUpResetAndStopPutEveryPadKnobBackIntoVolumeMode) {
  EffectsFixture f;
  EXPECT_EQ(f.w().settings().getInt("FirstSettings", 0), 1) << "the start ran the first-run mark";
  auto modes = [&] {
    std::set<int> out;
    for (FillAmounter* k : f.w().runtime().findComponents<FillAmounter>()) out.insert(k->knobtype);
    return out;
  };
  EXPECT_EQ(modes(), std::set<int>{FillAmounter::Volume});
  auto* start = f.w().find("UI Root")->getComponent<LoadingScript>();
  start->UpdateControls(FillAmounter::Pan);
  EXPECT_EQ(modes(), std::set<int>{FillAmounter::Pan});
  start->Reset();
  EXPECT_EQ(modes(), std::set<int>{FillAmounter::Volume});

  f.press(f.w().find("PitchButton"));
  ASSERT_EQ(modes(), std::set<int>{FillAmounter::Pitch});
  f.w().tap("LoopReset");
  f.w().frames(2);
  EXPECT_EQ(modes(), std::set<int>{FillAmounter::Volume});
  // A knob turned after STOP (as a script or MIDI may turn a hidden one) stores a volume.
  f.w().find("KnobBass2")->getComponent<FillAmounter>()->setValue(0.4f);
  EXPECT_FLOAT_EQ(f.w().settings().getFloat("Volume_Bass2", -1), 0.4f);
  EXPECT_FLOAT_EQ(f.w().settings().getFloat("Pitch_Bass2", -1), 1) << "the rate the pitch view left";
}

// The knob views stand in for the loop pads only: the own-sounds row below keeps every pad.
TEST(ToolsButtons, TheKnobViewsLeaveTheOwnSoundsRowAsItIs) {
  EffectsFixture f;
  const char* own[] = {"M1", "M2", "Sample1", "Sample2", "I"};
  for (const char* tool : {"VolumeButton", "PitchButton", "PanButton"}) {
    f.press(f.w().find(tool));
    ASSERT_TRUE(open(f, tool));
    EXPECT_FLOAT_EQ(alpha(f, "Beat"), 0) << tool;
    for (const char* pad : own) EXPECT_FLOAT_EQ(alpha(f, pad), 1) << pad << " with " << tool << " open";
    f.press(f.w().find(tool));
    for (const char* pad : own) EXPECT_FLOAT_EQ(alpha(f, pad), 1) << pad << " after " << tool << " closed";
  }
}

}  // namespace
}  // namespace effects_test
