// The effect switches, the view toggles and the effects-view button on the real main scene:
// one flag at a time, what hiding and showing the effects panel does, the stored reverse
// mode, the full reset and a scene that lacks an object the effects look for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "app/effects/EffectSwitch.h"
#include "app/effects/FXButton.h"
#include "app/effects/FXMaster.h"
#include "app/effects/FXSquer_Scr.h"
#include "app/effects/FXSwitcher_Biquad.h"
#include "app/effects/FXSwitcher_Delay.h"
#include "app/effects/FXSwitcher_FX.h"
#include "app/effects/FX_Switcher_Pitch.h"
#include "app/common/StateAndPanels.h"
#include "app/common/Texturer.h"
#include "app/effects/PanelSwitcher.h"
#include "app/shell/tutorialDJ.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/EventDispatcher.h"
#include "tests/app/effects/EffectsFixture.h"

using namespace qv::app;

namespace effects_test {
namespace {

// Reads the flag of the button's Texturer, which the tests take as the button being lit. The
// button must exist and carry that component, as neither is checked.
bool lit(EffectsFixture& f, const char* button) { return f.w().find(button)->getComponent<Texturer>()->fi; }
// The flags are static members, shared by the whole process and not owned by a fixture. Their sum
// shows both that something is on and that nothing else is.
int flagsOn() {
  return int(FXSwitcher_Biquad::FXBiquad) + int(FXSwitcher_FX::FXFX) + int(FXSwitcher_Delay::FXDelay) +
         int(FX_Switcher_Pitch::FXPitch);
}
// A panel is judged by its alpha, where 0 is hidden and 1 is shown, not by whether its object is
// active.
float alpha(EffectsFixture& f, const char* panel) { return FXMaster::alphaOf(f.w().find(panel)); }

TEST(EffectSwitches, OneIsOnAtATimeAndTheLitOneSwitchesOffWithTheMixBackOnPlain) {
  EffectsFixture f;
  // The low-pass goes on first, so that the delay button has another effect to replace. A frame
  // follows each key change so that the scene sees the press and the release separately.
  f.w().key(qv::Key::M, true);  // the low-pass switch's key
  f.w().frame();
  f.w().key(qv::Key::M, false);
  f.w().frame();
  ASSERT_TRUE(FXSwitcher_Biquad::FXBiquad);
  f.press(f.w().find("ButtonDelay"));
  EXPECT_EQ(flagsOn(), 1);
  EXPECT_TRUE(FXSwitcher_Delay::FXDelay);
  EXPECT_TRUE(lit(f, "ButtonDelay"));
  EXPECT_FALSE(lit(f, "ButtonLowPass"));
  EXPECT_EQ(f.pad().V_type, 2);
  EXPECT_FLOAT_EQ(f.mixer().parameter("Delay"), 200);
  EXPECT_FLOAT_EQ(f.mixer().parameter("Decay"), 0.2f);
  EXPECT_EQ(f.voice("Beat")->outputGroup(), f.mixer().main) << "selecting routes nothing";

  f.press(f.w().find("ButtonDelay"));
  EXPECT_EQ(flagsOn(), 0);
  EXPECT_FALSE(lit(f, "ButtonDelay"));
  // Switching off moves the voices to m[0], a child of main, so the plain mix after an effect does
  // not use the same group as the one the voices start on.
  EXPECT_EQ(f.voice("Beat")->outputGroup(), f.mixer().m[0]);
}

TEST(EffectSwitches, HidingTheEffectsPanelSwitchesAllOffAndShowingItSwitchesTheSelectedOneOn) {
  EffectsFixture f;
  f.w().click("EffectsTab");
  EXPECT_FLOAT_EQ(alpha(f, "FX_panel"), 1);
  f.press(f.w().find("ButtonReverb"));
  ASSERT_TRUE(FX_Switcher_Pitch::FXPitch);
  f.w().click("EffectsTab");
  EXPECT_FLOAT_EQ(alpha(f, "FX_panel"), 0);
  EXPECT_EQ(flagsOn(), 0);
  EXPECT_FALSE(lit(f, "ButtonReverb"));
  // The flag was cleared while the panel was hidden, so the reverb can only come back from a
  // selection kept apart from the flags.
  f.w().click("EffectsTab");
  EXPECT_TRUE(FX_Switcher_Pitch::FXPitch);
  EXPECT_EQ(flagsOn(), 1);
  EXPECT_TRUE(lit(f, "ButtonReverb"));
  EXPECT_TRUE(f.w().find("EffectsTab")->getComponent<StateAndPanels>()->isOn());
}

TEST(ViewTabs, TheReverseTabStoresRevOneThenZeroAndAnyOtherTabStoresZero) {
  EffectsFixture f;
  f.w().click("ReverseTab");
  // The default of -1 tells a value that was never stored from a stored 0.
  EXPECT_EQ(f.w().settings().getInt("rev", -1), 1);
  EXPECT_FLOAT_EQ(alpha(f, "MainPanel"), 1);
  f.w().key(qv::Key::End, true);  // the reverse key clicks the tab
  f.w().frame();
  f.w().key(qv::Key::End, false);
  f.w().frame();
  EXPECT_EQ(f.w().settings().getInt("rev", -1), 0);
  f.w().click("ReverseTab");
  ASSERT_EQ(f.w().settings().getInt("rev", -1), 1);
  // Opening another tab has to leave reverse mode completely: the stored value returns to 0 and
  // the reverse tab shows as off.
  f.w().click("ShotsTab");
  EXPECT_EQ(f.w().settings().getInt("rev", -1), 0);
  EXPECT_FLOAT_EQ(alpha(f, "OneShots"), 1);
  EXPECT_FLOAT_EQ(alpha(f, "MainPanel"), 0);
  EXPECT_FALSE(f.w().find("ReverseTab")->getComponent<StateAndPanels>()->isOn());
  f.w().click("ShotsTab");
  EXPECT_FLOAT_EQ(alpha(f, "MainPanel"), 1);
}

TEST(EffectsView, TheButtonFlipsBetweenPadsAndEffectsAndTheFullResetClosesItWithEveryEffectOff) {
  EffectsFixture f;
  f.press(f.w().find("FXbtnsprt"));
  EXPECT_TRUE(FXButton::stateFX);
  EXPECT_FLOAT_EQ(alpha(f, "FX_panel"), 1);
  EXPECT_FLOAT_EQ(alpha(f, "MainPanel"), 0);
  EXPECT_FLOAT_EQ(alpha(f, "ButtonsAnchorFX"), 1);
  EXPECT_TRUE(f.w().find("DragHint")->activeSelf());
  // An effect is switched on first, so the reset has both a view to close and a flag to clear.
  f.press(f.w().find("ButtonHiPass"));
  ASSERT_TRUE(FXSwitcher_FX::FXFX);

  f.w().tap("LoopReset");  // STOP: the full reset
  f.w().frames(2);
  EXPECT_FALSE(FXButton::stateFX);
  EXPECT_FALSE(lit(f, "FXbtnsprt"));
  EXPECT_FLOAT_EQ(alpha(f, "MainPanel"), 1);
  EXPECT_FLOAT_EQ(alpha(f, "FX_panel"), 0);
  EXPECT_EQ(flagsOn(), 0);
  EXPECT_FALSE(lit(f, "ButtonHiPass"));
}

// What every control that shows a view's state says, against what the pad area shows: the
// tabs, the effects-view button with its strip, the tools buttons, the reverse tab. Empty when
// they all agree and no two views cover the pads at once.
std::string disagreements(EffectsFixture& f) {
  std::string out;
  // Alpha is compared with a half rather than with 1, so a panel caught in the middle of a fade
  // still counts as either shown or hidden.
  auto shown = [&](const char* panel) { return alpha(f, panel) >= 0.5f; };
  auto tabLit = [&](const char* tab) { return f.w().find(tab)->getComponent<StateAndPanels>()->isOn(); };
  // Mismatches are collected instead of asserted, so a single failure lists every control that
  // disagrees after that step.
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) out += what + "; ";
  };
  const bool effects = shown("FX_panel");
  // Four controls reflect this one panel: the tab, the button, the static flag and the strip. A
  // path that updates only some of them shows up here by name.
  expect(tabLit("EffectsTab") == effects, "XY PAD tab");
  expect(lit(f, "FXbtnsprt") == effects, "EFFECTS button");
  expect(FXButton::stateFX == effects, "stateFX");
  expect(shown("ButtonsAnchorFX") == effects, "EFFECTS strip");
  expect(tabLit("ShotsTab") == shown("OneShots"), "ONE-SHOTS tab");
  expect(tabLit("SlidersTab") == shown("SlidersPanel"), "MIXER tab");
  // Reverse mode has no panel of its own to compare with, so the tab is held against the stored
  // setting.
  expect(tabLit("ReverseTab") == (f.w().settings().getInt("rev", 0) == 1), "REVERSE tab");
  bool knobView = false;
  for (const char* tool : {"VolumeButton", "PitchButton", "PanButton", "PianoButton"}) {
    const bool open = f.w().find(tool)->getComponent<PanelSwitcher>()->isActive;
    expect(lit(f, tool) == open, tool);
    // The piano tool is left out because it does not show the knob rows, while the other three
    // tools share them.
    if (open && std::string(tool) != "PianoButton") knobView = true;
  }
  expect(shown("KnobRows") == knobView, "knob rows");
  const int views = int(effects) + int(shown("OneShots")) + int(shown("SlidersPanel")) + int(knobView);
  // Zero is allowed and means that the pads themselves show. If MIXER opened without closing
  // EFFECTS, the sum would be 2 and the text would say so.
  expect(views <= 1, std::to_string(views) + " views over the pads");
  return out;
}

TEST(ViewState, EveryControlShowingAViewAgreesWithItWhicheverPathOpenedOrClosedIt) {
  EffectsFixture f;
  auto key = [&](qv::Key k) {
    f.w().key(k, true);
    f.w().frame();
    f.w().key(k, false);
    f.w().frame();
  };
  // The order matters, since all steps run on one fixture and each starts from the view the last
  // one left. The early steps open the effects view by one control and close it by another, the
  // later ones go from one view straight to the next.
  const std::pair<const char*, std::function<void()>> paths[] = {
      {"EFFECTS", [&] { f.press(f.w().find("FXbtnsprt")); }},
      {"XY PAD", [&] { f.w().click("EffectsTab"); }},
      {"EFFECTS", [&] { f.press(f.w().find("FXbtnsprt")); }},
      {"XY PAD", [&] { f.w().click("EffectsTab"); }},
      {"EFFECTS key", [&] { key(qv::Key::Return); }},
      {"EFFECTS key", [&] { key(qv::Key::Return); }},
      {"XY PAD", [&] { f.w().click("EffectsTab"); }},
      {"STOP", [&] {
         // Here the effects view was opened by its tab; the second STOP below closes it after the
         // EFFECTS button opened it.
         f.w().tap("LoopReset");
         f.w().frames(2);
       }},
      {"EFFECTS", [&] { f.press(f.w().find("FXbtnsprt")); }},
      {"STOP", [&] {
         f.w().tap("LoopReset");
         f.w().frames(2);
       }},
      {"ONE-SHOTS", [&] { f.w().click("ShotsTab"); }},
      {"EFFECTS", [&] { f.press(f.w().find("FXbtnsprt")); }},
      {"MIXER", [&] { f.w().click("SlidersTab"); }},
      {"ONE-SHOTS", [&] { f.w().click("ShotsTab"); }},
      {"VOLUME", [&] { f.press(f.w().find("VolumeButton")); }},
      {"XY PAD", [&] { f.w().click("EffectsTab"); }},
      {"PAN key", [&] { key(qv::Key::LeftAlt); }},
      {"MIXER", [&] { f.w().click("SlidersTab"); }},
      {"REVERSE key", [&] { key(qv::Key::End); }},
      {"XY PAD", [&] { f.w().click("EffectsTab"); }},
      {"REVERSE", [&] { f.w().click("ReverseTab"); }},
      {"REVERSE", [&] { f.w().click("ReverseTab"); }},
      {"XY PAD", [&] { f.w().click("EffectsTab"); }},
      {"RECORDINGS open", [&] {
         // The waits on opening and closing the recordings let their transitions run before the
         // controls are compared.
         f.w().tap("RecButton_Open");
         f.w().seconds(0.5);
       }},
      {"RECORDINGS close", [&] {
         f.w().tap("RecClose");
         f.w().seconds(1.5);
       }},
      {"PIANO", [&] { f.press(f.w().find("PianoButton")); }},
      {"ONE-SHOTS", [&] { f.w().click("ShotsTab"); }},
      {"tour", [&] {
         // Runs right after ONE-SHOTS was clicked, so the tour has to put that view away to show
         // the pads.
         f.w().runtime().findComponent<tutorialDJ>()->RestartTutor();
         f.w().frames(2);
       }},
  };
  std::string walked;
  for (const auto& [name, act] : paths) {
    act();
    // Keeps the whole walk so far, as a mismatch may depend on earlier steps and not just on the
    // last one.
    walked += std::string(walked.empty() ? "" : " > ") + name;
    EXPECT_EQ(disagreements(f), "") << "after " << walked;
  }
  EXPECT_FLOAT_EQ(alpha(f, "OneShots"), 0) << "the tour shows the pads";
}

TEST(EffectSwitches, AMissingPadOrMixerGivesOneWarningAndNoCrash) {
  // A bare world with one switch object replaces the fixture, so the XY pad and the camera object
  // that the switch looks for do not exist.
  qv::test::World w;
  FX_Switcher_Pitch* s = nullptr;
  w.build([&](qv::Runtime& rt) { s = rt.createObject("ButtonReverb")->addComponent<FX_Switcher_Pitch>(); });
  w.frame();
  w.clearLog();
  // Three presses against one expected warning show that the missing pad is reported once and not
  // on each press.
  for (int i = 0; i < 3; ++i) {
    qv::ui::EventDispatcher::sendPress(*w.find("ButtonReverb"), true);
    w.frame();
  }
  int warnings = 0;
  // The comparison adds 1 for each matching line, so this counts lines and not occurrences within
  // a line.
  for (const std::string& line : w.logLines()) warnings += line.find("no XY pad") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(w.logged("no object \"Main Camera\""));
  // The effect flags are static and outlive this world, so they are cleared here to keep the
  // presses above from leaving an effect on for the next test.
  EffectSwitch::clearAll();
}

}  // namespace
}  // namespace effects_test
