// Button images and panel toggles on small hand-built objects: a Texturer's start state and
// toggles, the hold look of the recording buttons, StateAndPanels' switch, labelColor's start
// colour and the sub-panel toggle of NewSynch_Scr.
#include <gtest/gtest.h>

#include "app/shell/NewSynch_Scr.h"
#include "app/common/StateAndPanels.h"
#include "app/common/Texturer.h"
#include "app/common/labelColor.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "tests/harness/World.h"

namespace {

// World options shared by the tests below: only audio is switched off, and the other options keep
// their defaults.
qv::test::WorldOptions silent() {
  qv::test::WorldOptions o;
  o.audio = false;
  return o;
}

// The third constructor argument puts this Texturer in the on state, so the first ChangeTexture
// goes to "off.png" and the second comes back. The shown name and fi have to move together on each
// change.
TEST(Texturer, StartsInTheScenesStateAndTogglesBackAfterTwoChanges) {
  qv::test::World w(silent());
  Texturer* t = nullptr;
  w.build([&](qv::Runtime& rt) {
    qv::Object* o = rt.createObject("Switch");
    o->addComponent<qv::ui::Texture>();
    t = o->addComponent<Texturer>("off.png", "on.png", true);
  });
  // One frame runs the start hooks. The component has no start state to read before that.
  w.frame();
  EXPECT_EQ(t->shown(), "on.png");
  int changes = 0;
  // The listener ignores the state it is handed and only counts, so two ChangeTexture calls must
  // give exactly two notifications.
  t->changed.add([&](bool) { ++changes; });
  t->ChangeTexture();
  EXPECT_EQ(t->shown(), "off.png");
  EXPECT_FALSE(t->fi);
  t->ChangeTexture();
  EXPECT_EQ(t->shown(), "on.png");
  EXPECT_TRUE(t->fi);
  EXPECT_EQ(changes, 2);
}

// Both objects are built the same way apart from their names and images. Holding RecButton_Rec
// swaps its picture while fi stays false, so the held look is separate from the stored state and a
// release goes back to what fi says. ButtonDelay keeps its off image even while it is held.
TEST(Texturer, OnlyTheRecordingButtonsShowOnWhileHeldAndKeepTheirState) {
  qv::test::World w(silent());
  Texturer* rec = nullptr;
  Texturer* other = nullptr;
  w.build([&](qv::Runtime& rt) {
    qv::Object* a = rt.createObject("RecButton_Rec");
    a->addComponent<qv::ui::Sprite>();
    rec = a->addComponent<Texturer>("Rec", "Rec on");
    qv::Object* b = rt.createObject("ButtonDelay");
    b->addComponent<qv::ui::Sprite>();
    other = b->addComponent<Texturer>("button off", "button on");
  });
  w.frame();
  w.press("RecButton_Rec");
  EXPECT_EQ(rec->shown(), "Rec on");
  EXPECT_FALSE(rec->fi);
  w.release("RecButton_Rec");
  EXPECT_EQ(rec->shown(), "Rec");
  EXPECT_FALSE(rec->fi);
  w.press("ButtonDelay");
  EXPECT_EQ(other->shown(), "button off");
  EXPECT_FALSE(other->fi);
}

// Button and Texturer sit on the same object and both deal with its sprite. After On(), a full
// press and release must not bring the scene's "button off" back.
TEST(Texturer, ALitButtonKeepsItsArtThroughAPress) {
  qv::test::World w(silent());
  Texturer* t = nullptr;
  w.build([&](qv::Runtime& rt) {
    qv::Object* o = rt.createObject("ButtonReverb");
    o->addComponent<qv::ui::Sprite>()->setSpriteName("button off");
    o->addComponent<qv::ui::Button>();
    t = o->addComponent<Texturer>("button off", "button on");
  });
  w.frame();
  t->On();
  w.press("ButtonReverb");
  w.release("ButtonReverb");
  w.frames(3);
  // Reads the Sprite itself rather than shown(), so it sees the image left on the object after
  // both components have run for three frames.
  EXPECT_EQ(w.find("ButtonReverb")->getComponent<qv::ui::Sprite>()->spriteName(), "button on");
}

TEST(StateAndPanels, SwitchTogglesBetweenTheScenesSpriteAndTheOnSprite) {
  qv::test::World w(silent());
  StateAndPanels* s = nullptr;
  w.build([&](qv::Runtime& rt) {
    qv::Object* o = rt.createObject("Tab");
    o->addComponent<qv::ui::Sprite>()->setSpriteName("button off");
    o->addComponent<qv::ui::Button>();
    s = o->addComponent<StateAndPanels>("button on");
  });
  w.frame();
  auto* button = w.find("Tab")->getComponent<qv::ui::Button>();
  // The off name is not passed in: the constructor gets only "button on", and the off name is
  // taken from the sprite the scene had set.
  EXPECT_EQ(s->spriteNameOff, "button off");
  s->Switch();
  EXPECT_EQ(button->normalSprite(), "button on");
  s->Switch();
  EXPECT_EQ(button->normalSprite(), "button off");
  // Puts a name on the button that is neither of the two. The next Switch must still land on the
  // on sprite.
  button->setNormalSprite("something else");
  s->Switch();
  EXPECT_EQ(button->normalSprite(), "button on");
}

// The start grey is 173, 171, 171 in 8-bit terms: 0.6784314 * 255 = 173 and 0.67058825 * 255 =
// 171. Red differs slightly from the other two, so each channel has its own check.
TEST(labelColor, StartsInTheOffGreyUnderAnUnlitParentAndFollowsOnAndOff) {
  qv::test::World w(silent());
  labelColor* c = nullptr;
  w.build([&](qv::Runtime& rt) {
    qv::Object* button = rt.createObject("Button");
    button->addComponent<qv::ui::Sprite>();
    button->addComponent<Texturer>("off", "on", false);
    // The caption is a child of the button, whose Texturer starts off. That unlit parent is what
    // the start colour goes by.
    qv::Object* caption = rt.createObject("caption", button);
    caption->addComponent<qv::ui::Label>();
    c = caption->addComponent<labelColor>();
    // Pure red has no green, so the green channel alone tells the two states apart later: 0 when
    // on, about 0.67 when off.
    c->on = {1, 0, 0, 1};
  });
  w.frame();
  auto* label = w.find("caption")->getComponent<qv::ui::Label>();
  EXPECT_FLOAT_EQ(label->color().r, 0.6784314f);
  EXPECT_FLOAT_EQ(label->color().g, 0.67058825f);
  EXPECT_FLOAT_EQ(label->color().b, 0.67058825f);
  c->On();
  EXPECT_FLOAT_EQ(label->color().g, 0);
  c->Off();
  EXPECT_FLOAT_EQ(label->color().g, 0.67058825f);
}

TEST(NewSynch_Scr, TwoClicksShowThenHideTheSubPanelAndLightTheButton) {
  // The whole scene is built twice, because the panel's alpha after the first click depends on
  // whether the sub-panel's own child is active.
  for (bool firstChildActive : {true, false}) {
    qv::test::World w(silent());
    NewSynch_Scr* toggle = nullptr;
    qv::ui::Panel* panel = nullptr;
    qv::Object* sub = nullptr;
    w.build([&](qv::Runtime& rt) {
      qv::Object* gyro = rt.createObject("GyroPanel");
      panel = gyro->addComponent<qv::ui::Panel>();
      panel->setAlpha(0);
      qv::Object* first = rt.createObject("Content", gyro);
      // Each pass overwrites sub, so it ends as Part3. The toggle therefore works on the fourth
      // child of GyroPanel's first child, and fewer parts would leave it without a target.
      for (int i = 0; i < 4; ++i) sub = rt.createObject("Part" + std::to_string(i), first);
      rt.createObject("Inner", sub)->setActive(firstChildActive);
      // The sub-panel starts hidden, so the first click is the one that shows it.
      sub->setActive(false);
      qv::Object* button = rt.createObject("Sync");
      button->addComponent<qv::ui::Sprite>();
      button->addComponent<Texturer>("off", "on");
      toggle = button->addComponent<NewSynch_Scr>();
      toggle->GyroPanel = gyro;
    });
    w.frame();
    w.click("Sync");
    EXPECT_TRUE(sub->activeSelf());
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(w.find("Sync")->getComponent<Texturer>()->fi);
    // With Inner active the panel goes from alpha 0 to 1. With Inner inactive it stays at 0,
    // although the sub-panel is switched on either way.
    EXPECT_FLOAT_EQ(panel->alpha(), firstChildActive ? 1 : 0);
    w.click("Sync");
    EXPECT_FALSE(sub->activeSelf());
    EXPECT_FALSE(w.find("Sync")->getComponent<Texturer>()->fi);
  }
}

// Content has no children here, so the fourth-child lookup finds nothing. The click must then
// leave isOn false, and the second click must not repeat the warning.
TEST(NewSynch_Scr, APanelWithoutTheChildLayoutWarnsOnceAndChangesNothing) {
  qv::test::World w(silent());
  w.build([&](qv::Runtime& rt) {
    qv::Object* gyro = rt.createObject("GyroPanel");
    rt.createObject("Content", gyro);
    rt.createObject("Sync")->addComponent<NewSynch_Scr>()->GyroPanel = gyro;
  });
  w.frame();
  // Drops the lines logged while the scene was built and started, so only what the two clicks log
  // is counted.
  w.clearLog();
  w.click("Sync");
  w.click("Sync");
  int warnings = 0;
  for (const std::string& line : w.logLines()) warnings += line.find("NewSynch_Scr") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_FALSE(w.find("Sync")->getComponent<NewSynch_Scr>()->isOn);
}

}  // namespace
