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

// Neither the lookup nor the component is checked, so the name must belong to an object that
// exists and carries a Sprite.
std::string spriteOf(qv::test::World& w, const std::string& name) {
  return w.find(name)->getComponent<qv::ui::Sprite>()->spriteName();
}

TEST(OneShot, SpriteFollowsTheSoundWithinAFrame) {
  LoopFixture f;
  auto& w = f.world();
  EXPECT_EQ(spriteOf(w, "Shot1"), fxB::kOffSprite);
  w.tap("Shot1");
  EXPECT_TRUE(f.voice("Shot1")->isPlaying());
  EXPECT_EQ(spriteOf(w, "Shot1"), fxB::kOnSprite);
  w.seconds(0.15);  // the 0.1 s clip has ended
  EXPECT_FALSE(f.voice("Shot1")->isPlaying());
  EXPECT_EQ(spriteOf(w, "Shot1"), fxB::kOffSprite);
}

// A second tap on a sounding shot neither stops it nor lets it run on: the voice keeps playing,
// but from sample 0.
TEST(OneShot, SecondPressRestartsFromTheBeginning) {
  LoopFixture f;
  auto& w = f.world();
  w.tap("Shot2");
  w.seconds(0.05);
  // The position must have moved first, or the zero after the second tap would prove nothing. At
  // 44.1 kHz, 0.05 s would be 2205 samples, so 1500 leaves room for coarse stepping.
  EXPECT_GT(f.voice("Shot2")->timeSamples(), 1500);
  w.tap("Shot2");
  EXPECT_EQ(f.voice("Shot2")->timeSamples(), 0);
  EXPECT_TRUE(f.voice("Shot2")->isPlaying());
}

// The sprite follows the voice rather than the touch, so a tap that can start no sound must not
// show the on sprite either.
TEST(OneShot, WithoutAClipItStaysSilentAndOff) {
  LoopFixture f;
  auto& w = f.world();
  f.voice("Shot1")->setClip(nullptr);
  w.tap("Shot1");
  EXPECT_FALSE(f.voice("Shot1")->isPlaying());
  EXPECT_EQ(spriteOf(w, "Shot1"), fxB::kOffSprite);
}

// --- Keys ---------------------------------------------------------------------------------

class PressCounter : public qv::Component {
 public:
  int presses = 0, releases = 0;
  // The conditional picks one of the two counters itself, not a copy, so the single increment
  // lands in the member chosen.
  void onPress(bool pressed) override { ++(pressed ? presses : releases); }
};

// One key sequence with the totals expected after its last frame. A sequence may end with a key
// still down, which is why the held case expects no release.
struct KeyCase {
  const char* name;
  std::vector<std::pair<qv::Key, bool>> perFrame;  // one edge a frame; Key::Count = no edge
  int presses, releases;
};

// The two keys act as one button: the first down edge presses, and the first up edge of either key
// releases, even if the other is still held. With B down, A down, A up, B up, the press comes at
// the first edge, the release at the third, and the last edge adds nothing.
TEST(Keys, EdgesGiveExactlyOnePressAndOneRelease) {
  const qv::Key a = qv::Key::A, b = qv::Key::B;
  const std::vector<KeyCase> cases = {
      {"down and up", {{a, true}, {a, false}}, 1, 1},
      {"held over frames", {{a, true}, {qv::Key::Count, false}, {qv::Key::Count, false}}, 1, 0},
      {"second key while first held", {{a, true}, {b, true}, {b, false}}, 1, 1},
      {"release of the other key ends it", {{b, true}, {a, true}, {a, false}, {b, false}}, 1, 1},
      {"unwatched key", {{qv::Key::C, true}, {qv::Key::C, false}}, 0, 0},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh world, since a key left down by one case would otherwise still be
    // held in the next.
    qv::test::World w({.audio = false});
    PressCounter* counter = nullptr;
    w.build([&](qv::Runtime& rt) {
      qv::Object* o = rt.createObject("Pad");
      counter = o->addComponent<PressCounter>();
      o->addComponent<KeyboardKeySet>(a, b);
    });
    for (const auto& [key, down] : c.perFrame) {
      // Key::Count only skips the edge. The frame still runs, which is how a held key gets frames
      // in which nothing changes.
      if (key != qv::Key::Count) w.key(key, down);
      w.frame();
    }
    EXPECT_EQ(counter->presses, c.presses) << c.name;
    EXPECT_EQ(counter->releases, c.releases) << c.name;
  }
}

// Both edges arrive before the one frame runs. Looking only at the key's state in that frame would
// find it up and miss the press and the release alike.
TEST(Keys, DownAndUpInOneFrameStillReleases) {
  qv::test::World w({.audio = false});
  PressCounter* counter = nullptr;
  KeyboardKeySet* keys = nullptr;
  w.build([&](qv::Runtime& rt) {
    qv::Object* o = rt.createObject("Pad");
    counter = o->addComponent<PressCounter>();
    keys = o->addComponent<KeyboardKeySet>(qv::Key::Alpha1);
  });
  w.key(qv::Key::Alpha1, true);
  w.key(qv::Key::Alpha1, false);
  w.frame();
  EXPECT_EQ(counter->presses, 1);
  EXPECT_EQ(counter->releases, 1);
  EXPECT_FALSE(keys->isPressed);
}

TEST(Keys, HoldingTheKeyOfAHoldPadPlaysUntilRelease) {
  LoopFixture f;
  auto& w = f.world();
  // The key set is added to the finished fixture's own pad, so the key goes through the same pad
  // and group voice as a touch.
  w.build([](qv::Runtime& rt) { rt.find("Fx3")->addComponent<KeyboardKeySet>(qv::Key::Alpha9); });
  w.key(qv::Key::Alpha9, true);
  w.seconds(0.1);
  EXPECT_TRUE(f.voice("E")->isPlaying());
  EXPECT_EQ(f.voice("E")->clip()->name(), "fx3");
  w.seconds(0.3);
  EXPECT_TRUE(f.voice("E")->isPlaying());
  w.key(qv::Key::Alpha9, false);
  w.seconds(0.1);
  EXPECT_FALSE(f.voice("E")->isPlaying());
}

// Only presses count for a loop pad. The loop is checked after the key has gone up, so the release
// must not have stopped it, and the second press then does.
TEST(Keys, KeyOnALoopPadTogglesItLikeATouch) {
  LoopFixture f;
  auto& w = f.world();
  w.build([](qv::Runtime& rt) { rt.find("Bass1")->addComponent<KeyboardKeySet>(qv::Key::Q); });
  w.key(qv::Key::Q, true);
  w.frame();
  w.key(qv::Key::Q, false);
  w.frame();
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
  EXPECT_FALSE(w.settings().hasKey("Help"));
  // A hidden label rests at alpha 0.01 instead of 0, so code that tests for full transparency will
  // not match it.
  EXPECT_FLOAT_EQ(label->alpha(), 0.01f);
  EXPECT_EQ(toggle->color(), (qv::Color{0.7f, 0.7f, 0.7f, 1}));
  w.press("Help");
  EXPECT_EQ(w.settings().getInt("Help"), 1);
  EXPECT_FLOAT_EQ(label->alpha(), 1.f);
  EXPECT_EQ(toggle->color(), qv::Color::white());
  // Only the press flips the setting. If the release flipped it too, one tap would turn the help
  // on and straight off again.
  w.release("Help");
  EXPECT_EQ(w.settings().getInt("Help"), 1);
  w.press("Help");
  EXPECT_EQ(w.settings().getInt("Help"), 0);
}

}  // namespace
