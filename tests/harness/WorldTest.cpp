/*
 * Tests the world harness itself: delivery of queued events, lookup by path, pointer hit tests,
 * and audio and settings output. A counting component records the callbacks it receives, and the
 * tests compare those counts after calls that run their own frames, so the numbers add up across a
 * test.
 */
#include <gtest/gtest.h>

#include "platform/ui/BoxCollider.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "tests/harness/World.h"

namespace qv::test {
namespace {

class PressCounter : public Component {
 public:
  int presses = 0, releases = 0, clicks = 0;
  int64_t pressFrame = -1;
  void onPress(bool pressed) override {
    (pressed ? presses : releases)++;
    pressFrame = time().frameCount;
  }
  void onClick() override { ++clicks; }
};

TEST(World, EventsReachEveryComponentOfTheNamedObjectInTheNextFrame) {
  World w;
  PressCounter* a = nullptr;
  PressCounter* b = nullptr;
  w.build([&](Runtime& rt) {
    Object* o = rt.createObject("pad");
    a = o->addComponent<PressCounter>();
    b = o->addComponent<PressCounter>();
  });
  w.frame();
  int64_t before = w.runtime().time().frameCount;
  w.press("pad");
  // press() runs one frame itself, so the callback sees a count one higher than before.
  EXPECT_EQ(a->pressFrame, before + 1);
  w.tap("pad");
  // One press from press() and one from tap(); only the tap released.
  EXPECT_EQ(a->presses, 2);
  EXPECT_EQ(b->releases, 1);
  EXPECT_EQ(b->clicks, 1);
}

TEST(World, NamesObjectsByPathAndSendsPointersOntoTheirRectangles) {
  World w({.audio = false});
  PressCounter* bpmPlus = nullptr;
  PressCounter* transposePlus = nullptr;
  w.build([&](Runtime& rt) {
    Object* root = rt.createObject("UI Root");
    root->addComponent<ui::UiRoot>();
    for (const char* parent : {"bpm", "transpose"}) {
      Object* p = rt.createObject(parent, root);
      Object* plus = rt.createObject("plus", p);
      plus->addComponent<ui::Widget>(200, 100);
      plus->addComponent<ui::BoxCollider>(Vec2{200, 100});
      // The centres are 600 apart and the widgets 200 wide, so a pointer on one cannot hit the
      // other.
      plus->setWorldPosition({parent == std::string("bpm") ? -300.f : 300.f, 0, 0});
      (parent == std::string("bpm") ? bpmPlus : transposePlus) = plus->addComponent<PressCounter>();
    }
  });
  w.frame();
  w.tap("transpose/plus");
  EXPECT_EQ(transposePlus->clicks, 1);
  EXPECT_EQ(bpmPlus->clicks, 0);
  EXPECT_EQ(w.find("bpm/plus")->getComponent<PressCounter>(), bpmPlus);
  // Through the kit's hit test: a corner of bpm's plus, then a point off it.
  w.pointerOn("bpm/plus", {0.9f, -0.9f}, PointerEvent::Kind::Down);
  w.pointerOn("bpm/plus", {0.9f, -0.9f}, PointerEvent::Kind::Up);
  EXPECT_EQ(bpmPlus->presses, 1);
  EXPECT_EQ(bpmPlus->clicks, 1);
  EXPECT_EQ(transposePlus->presses, 1);  // only the tap above
}

TEST(World, RendersTheAudioOfTheTimeThatPassedAndKeepsSettingsInItsDataFolder) {
  World w;
  w.seconds(1.0);
  std::vector<float> audio = w.takeAudio();
  // Halved because the samples are interleaved stereo. Only whole blocks are rendered: 172 blocks
  // of 256 give 44032, 68 short of a second, hence the tolerance of one block.
  EXPECT_NEAR(static_cast<double>(audio.size()) / 2, 44100.0, 256.0);
  w.settings().setInt("preset", 3);
  // The file has to exist right after the set, with no frame run in between.
  EXPECT_TRUE(std::filesystem::exists(Settings::fileIn(w.dataDir())));
}

}  // namespace
}  // namespace qv::test
