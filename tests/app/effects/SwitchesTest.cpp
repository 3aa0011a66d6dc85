// The effect switches, the view toggles and the effects-view button on the real main scene:
// one flag at a time, what hiding and showing the effects panel does, the stored reverse
// mode, the full reset and a scene that lacks an object the effects look for.
#include <gtest/gtest.h>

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
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/EventDispatcher.h"
#include "tests/app/effects/EffectsFixture.h"

namespace effects_test {
namespace {

bool lit(EffectsFixture& f, const char* button) { return f.w().find(button)->getComponent<Texturer>()->fi; }
int flagsOn() {
  return int(FXSwitcher_Biquad::FXBiquad) + int(FXSwitcher_FX::FXFX) + int(FXSwitcher_Delay::FXDelay) +
         int(FX_Switcher_Pitch::FXPitch);
}
float alpha(EffectsFixture& f, const char* panel) { return FXMaster::alphaOf(f.w().find(panel)); }

TEST(EffectSwitches, OneIsOnAtATimeAndTheLitOneSwitchesOffWithTheMixBackOnPlain) {
  EffectsFixture f;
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
  f.w().click("EffectsTab");
  EXPECT_TRUE(FX_Switcher_Pitch::FXPitch);
  EXPECT_EQ(flagsOn(), 1);
  EXPECT_TRUE(lit(f, "ButtonReverb"));
  EXPECT_TRUE(f.w().find("EffectsTab")->getComponent<StateAndPanels>()->isOn());
}

TEST(ViewTabs, TheReverseTabStoresRevOneThenZeroAndAnyOtherTabStoresZero) {
  EffectsFixture f;
  f.w().click("ReverseTab");
  EXPECT_EQ(f.w().settings().getInt("rev", -1), 1);
  EXPECT_FLOAT_EQ(alpha(f, "MainPanel"), 1);
  f.w().key(qv::Key::End, true);  // the reverse key clicks the tab
  f.w().frame();
  f.w().key(qv::Key::End, false);
  f.w().frame();
  EXPECT_EQ(f.w().settings().getInt("rev", -1), 0);
  f.w().click("ReverseTab");
  ASSERT_EQ(f.w().settings().getInt("rev", -1), 1);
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

TEST(EffectSwitches, AMissingPadOrMixerGivesOneWarningAndNoCrash) {
  qv::test::World w;
  FX_Switcher_Pitch* s = nullptr;
  w.build([&](qv::Runtime& rt) { s = rt.createObject("ButtonReverb")->addComponent<FX_Switcher_Pitch>(); });
  w.frame();
  w.clearLog();
  for (int i = 0; i < 3; ++i) {
    qv::ui::EventDispatcher::sendPress(*w.find("ButtonReverb"), true);
    w.frame();
  }
  int warnings = 0;
  for (const std::string& line : w.logLines()) warnings += line.find("no XY pad") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(w.logged("no object \"Main Camera\""));
  EffectSwitch::clearAll();
}

}  // namespace
}  // namespace effects_test
