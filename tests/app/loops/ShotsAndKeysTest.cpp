// One-shot pads, keyboard keys and the key-label help toggle.
#include <gtest/gtest.h>

#include "app/loops/KeyHelpScr.h"
#include "app/loops/KeyboardKeySet.h"
#include "app/loops/fxB.h"
#include "app/loops/keyLabelScr.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "tests/app/loops/LoopFixture.h"

using loops_test::LoopFixture;

namespace {

std::string spriteOf(qv::test::World& w, const std::string& name) {
  // Looks the sprite up afresh on each call and checks nothing on the way: the named object must
  // exist and carry a Sprite, or the test crashes instead of failing.
  return w.find(name)->getComponent<qv::ui::Sprite>()->spriteName();
}

TEST(OneShot, SpriteFollowsTheSoundWithinAFrame) {
  LoopFixture f;
  auto& w = f.world();
  EXPECT_EQ(spriteOf(w, "Shot1"), fxB::kOffSprite);
  w.tap("Shot1");
  EXPECT_TRUE(f.voice("Shot1")->isPlaying());
  EXPECT_EQ(spriteOf(w, "Shot1"), fxB::kOnSprite);
  // The extra 0.05 s gives the sprite time to notice that the sound has ended.
  w.seconds(0.15);  // the 0.1 s clip has ended
  EXPECT_FALSE(f.voice("Shot1")->isPlaying());
  EXPECT_EQ(spriteOf(w, "Shot1"), fxB::kOffSprite);
}

TEST(OneShot, SecondPressRestartsFromTheBeginning) {
  LoopFixture f;
  auto& w = f.world();
  w.tap("Shot2");
  w.seconds(0.05);
  // At 44.1 kHz 0.05 s is 2205 frames; the lower bound of 1500 leaves room for audio rendered in
  // steps.
  EXPECT_GT(f.voice("Shot2")->timeSamples(), 1500);
  w.tap("Shot2");
  // Exactly 0 shows a restart. A pad that toggled would have stopped here, and one that ignored
  // the press would still be past 1500.
  EXPECT_EQ(f.voice("Shot2")->timeSamples(), 0);
  EXPECT_TRUE(f.voice("Shot2")->isPlaying());
}

TEST(OneShot, WithoutAClipItStaysSilentAndOff) {
  LoopFixture f;
  auto& w = f.world();
  // Takes the clip away after the fixture has set it, so the tap finds a source with nothing to
  // play. The sprite follows the sound and not the finger, hence it stays off.
  f.voice("Shot1")->setClip(nullptr);
  w.tap("Shot1");
  EXPECT_FALSE(f.voice("Shot1")->isPlaying());
  EXPECT_EQ(spriteOf(w, "Shot1"), fxB::kOffSprite);
}

// --- Keys ---------------------------------------------------------------------------------

class PressCounter : public qv::Component {
 public:
  int presses = 0, releases = 0;
  // Counts both edges apart, so a repeated press or a lost release shows up as a wrong total. It
  // sits on the same object as the KeyboardKeySet, which is how the key edges reach it.
  void onPress(bool pressed) override { ++(pressed ? presses : releases); }
};

struct KeyCase {
  const char* name;
  // The expected totals are read after the last frame, so a case may end with a key still down, as
  // "held over frames" does: one press, no release.
  std::vector<std::pair<qv::Key, bool>> perFrame;  // one edge a frame; Key::Count = no edge
  int presses, releases;
};

TEST(Keys, EdgesGiveExactlyOnePressAndOneRelease) {
  const qv::Key a = qv::Key::A, b = qv::Key::B;
  // Two watched keys act as one control. The first key down presses it, a second one adds nothing,
  // and the first key up releases it, whichever key that is. With B down, A down, A up, B up, the
  // release comes at A up and the final B up is ignored.
  const std::vector<KeyCase> cases = {
      {"down and up", {{a, true}, {a, false}}, 1, 1},
      {"held over frames", {{a, true}, {qv::Key::Count, false}, {qv::Key::Count, false}}, 1, 0},
      {"second key while first held", {{a, true}, {b, true}, {b, false}}, 1, 1},
      {"release of the other key ends it", {{b, true}, {a, true}, {a, false}, {b, false}}, 1, 1},
      {"unwatched key", {{qv::Key::C, true}, {qv::Key::C, false}}, 0, 0},
  };
  for (const auto& c : cases) {
    // A new world for each case, since a key left down by one case would otherwise still be held
    // in the next.
    qv::test::World w({.audio = false});
    PressCounter* counter = nullptr;
    w.build([&](qv::Runtime& rt) {
      qv::Object* o = rt.createObject("Pad");
      counter = o->addComponent<PressCounter>();
      o->addComponent<KeyboardKeySet>(a, b);
    });
    for (const auto& [key, down] : c.perFrame) {
      if (key != qv::Key::Count) w.key(key, down);
      w.frame();
    }
    EXPECT_EQ(counter->presses, c.presses) << c.name;
    EXPECT_EQ(counter->releases, c.releases) << c.name;
  }
}

// Desktop conventions: Control with a letter or digit is a shortcut (Ctrl+Q quits), and a
// modifier key bound to a control acts when it is let go, only if it was pressed on its own.
TEST(Keys, ControlShortcutsPlayNothingAndModifiersActOnARelease) {
  using qv::Key;
  // Cancel ends a key without the user letting go of it, as when the window loses focus.
  enum Edge { Up, Down, Cancel };
  // The edges of one frame are applied in the order listed before the frame runs. An empty list
  // lets a frame pass with no change.
  struct Frame {
    std::vector<std::pair<Key, Edge>> edges;
  };
  struct ModifierCase {
    const char* name;
    Key watched;
    std::vector<Frame> frames;
    int presses, releases;
  };
  // For a letter or digit, Control blocks the press if it is already down; Control arriving later
  // doesn't take a press back, so "Q held before Ctrl" gives 1 and 1. For a watched modifier
  // nothing happens on the way down: a clean tap gives press and release together on the way up,
  // and another key going down meanwhile spoils it. In the last case the chord with B gives
  // nothing and the second tap gives 1 and 1.
  const std::vector<ModifierCase> cases = {
      {"Ctrl+Q", Key::Q, {{{{Key::LeftControl, Down}}}, {{{Key::Q, Down}}}, {{{Key::Q, Up}}}, {{{Key::LeftControl, Up}}}}, 0, 0},
      {"Right Ctrl+1", Key::Alpha1, {{{{Key::RightControl, Down}}}, {{{Key::Alpha1, Down}, {Key::Alpha1, Up}}}}, 0, 0},
      {"Ctrl and Q in one frame", Key::Q, {{{{Key::LeftControl, Down}, {Key::Q, Down}}}, {{{Key::Q, Up}}}}, 0, 0},
      {"Q held before Ctrl", Key::Q, {{{{Key::Q, Down}}}, {{{Key::LeftControl, Down}}}, {{{Key::Q, Up}}}}, 1, 1},
      {"Shift+A still plays", Key::A, {{{{Key::LeftShift, Down}}}, {{{Key::A, Down}}}}, 1, 0},
      {"Ctrl+F1 still plays", Key::F1, {{{{Key::LeftControl, Down}}}, {{{Key::F1, Down}}}}, 1, 0},
      {"a modifier held", Key::LeftControl, {{{{Key::LeftControl, Down}}}, {}}, 0, 0},
      {"a modifier tapped", Key::LeftControl, {{{{Key::LeftControl, Down}}}, {{{Key::LeftControl, Up}}}}, 1, 1},
      {"Right Alt tapped in one frame", Key::RightAlt, {{{{Key::RightAlt, Down}, {Key::RightAlt, Up}}}}, 1, 1},
      {"a modifier with a letter", Key::LeftControl,
       {{{{Key::LeftControl, Down}}}, {{{Key::Q, Down}}}, {{{Key::Q, Up}}}, {{{Key::LeftControl, Up}}}}, 0, 0},
      {"a modifier with another modifier", Key::LeftShift,
       {{{{Key::LeftShift, Down}}}, {{{Key::LeftAlt, Down}, {Key::LeftAlt, Up}}}, {{{Key::LeftShift, Up}}}}, 0, 0},
      {"a letter held from before", Key::LeftAlt,
       {{{{Key::A, Down}}}, {{{Key::LeftAlt, Down}}}, {{{Key::LeftAlt, Up}}}}, 1, 1},
      {"released by a lost focus", Key::LeftAlt, {{{{Key::LeftAlt, Down}}}, {{{Key::LeftAlt, Cancel}}}}, 0, 0},
      {"tapped again after a chord", Key::RightShift,
       {{{{Key::RightShift, Down}}}, {{{Key::B, Down}}}, {{{Key::RightShift, Up}}}, {{{Key::RightShift, Down}}},
        {{{Key::RightShift, Up}}}},
       1, 1},
  };
  for (const auto& c : cases) {
    qv::test::World w({.audio = false});
    PressCounter* counter = nullptr;
    w.build([&](qv::Runtime& rt) {
      qv::Object* o = rt.createObject("Control");
      counter = o->addComponent<PressCounter>();
      o->addComponent<KeyboardKeySet>(c.watched);
    });
    for (const Frame& frame : c.frames) {
      for (const auto& [key, edge] : frame.edges) {
        if (edge == Cancel) {
          // A plain key-up here would complete a tap and count 1 and 1; the cancelled key must
          // count nothing.
          w.runtime().input().cancelKey(key);
        } else {
          w.key(key, edge == Down);
        }
      }
      w.frame();
    }
    EXPECT_EQ(counter->presses, c.presses) << c.name;
    EXPECT_EQ(counter->releases, c.releases) << c.name;
  }
}

TEST(Keys, DownAndUpInOneFrameStillReleases) {
  qv::test::World w({.audio = false});
  PressCounter* counter = nullptr;
  KeyboardKeySet* keys = nullptr;
  w.build([&](qv::Runtime& rt) {
    qv::Object* o = rt.createObject("Pad");
    counter = o->addComponent<PressCounter>();
    keys = o->addComponent<KeyboardKeySet>(qv::Key::Alpha1);
  });
  // Both edges arrive before the frame. Code that looked only at the key's state during the frame
  // would find it up and miss the press altogether.
  w.key(qv::Key::Alpha1, true);
  w.key(qv::Key::Alpha1, false);
  w.frame();
  EXPECT_EQ(counter->presses, 1);
  EXPECT_EQ(counter->releases, 1);
  // The control must not stay marked as held, or it would be out of step with the key.
  EXPECT_FALSE(keys->isPressed);
}

TEST(Keys, HoldingTheKeyOfAHoldPadPlaysUntilRelease) {
  LoopFixture f;
  auto& w = f.world();
  // The key is added to a pad that the fixture has already built, so it drives the pad's real
  // press handling.
  w.build([](qv::Runtime& rt) { rt.find("Fx3")->addComponent<KeyboardKeySet>(qv::Key::Alpha9); });
  w.key(qv::Key::Alpha9, true);
  w.seconds(0.1);
  EXPECT_TRUE(f.voice("E")->isPlaying());
  EXPECT_EQ(f.voice("E")->clip()->name(), "fx3");
  // Still playing after 0.4 s in all: the sound lasts as long as the key is held, and the check
  // after the release shows that letting go ends it.
  w.seconds(0.3);
  EXPECT_TRUE(f.voice("E")->isPlaying());
  w.key(qv::Key::Alpha9, false);
  w.seconds(0.1);
  EXPECT_FALSE(f.voice("E")->isPlaying());
}

TEST(Keys, KeyOnALoopPadTogglesItLikeATouch) {
  LoopFixture f;
  auto& w = f.world();
  w.build([](qv::Runtime& rt) { rt.find("Bass1")->addComponent<KeyboardKeySet>(qv::Key::Q); });
  w.key(qv::Key::Q, true);
  w.frame();
  w.key(qv::Key::Q, false);
  w.frame();
  // Checked after the key is up again: unlike a hold pad, a loop pad ignores the release, and it
  // takes a second press to stop it.
  EXPECT_TRUE(f.voice("Bass")->isPlaying());
  w.key(qv::Key::Q, true);
  w.frame();
  EXPECT_FALSE(f.voice("Bass")->isPlaying());
}

TEST(KeyHelp, ToggleStoresHelpAndLabelsFadeWithoutVanishing) {
  qv::test::World w({.audio = false});
  qv::ui::Label* label = nullptr;
  qv::ui::Sprite* toggle = nullptr;
  w.build([&](qv::Runtime& rt) {
    qv::Object* t = rt.createObject("Help");
    toggle = t->addComponent<qv::ui::Sprite>();
    t->addComponent<KeyHelpScr>();
    qv::Object* l = rt.createObject("Key");
    label = l->addComponent<qv::ui::Label>();
    l->addComponent<keyLabelScr>();
  });
  w.frame();
  // The first frame stores nothing; a missing key simply counts as help switched off.
  EXPECT_FALSE(w.settings().hasKey("Help"));
  // Faded out means 0.01 and not 0, so the label stays barely visible.
  EXPECT_FLOAT_EQ(label->alpha(), 0.01f);
  EXPECT_EQ(toggle->color(), (qv::Color{0.7f, 0.7f, 0.7f, 1}));
  w.press("Help");
  // The setting, the label and the toggle's colour all change on the press itself, with no frame
  // in between.
  EXPECT_EQ(w.settings().getInt("Help"), 1);
  EXPECT_FLOAT_EQ(label->alpha(), 1.f);
  EXPECT_EQ(toggle->color(), qv::Color::white());
  w.release("Help");
  // Letting go must not toggle again, or help would last only as long as the button is held.
  EXPECT_EQ(w.settings().getInt("Help"), 1);
  w.press("Help");
  EXPECT_EQ(w.settings().getInt("Help"), 0);
}

}  // namespace
