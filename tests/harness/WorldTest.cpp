#include <gtest/gtest.h>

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
  EXPECT_EQ(a->pressFrame, before + 1);
  w.tap("pad");
  EXPECT_EQ(a->presses, 2);
  EXPECT_EQ(b->releases, 1);
  EXPECT_EQ(b->clicks, 1);
}

TEST(World, RendersTheAudioOfTheTimeThatPassedAndKeepsSettingsInItsDataFolder) {
  World w;
  w.seconds(1.0);
  std::vector<float> audio = w.takeAudio();
  EXPECT_NEAR(static_cast<double>(audio.size()) / 2, 44100.0, 256.0);
  w.settings().setInt("preset", 3);
  EXPECT_TRUE(std::filesystem::exists(Settings::fileIn(w.dataDir())));
}

}  // namespace
}  // namespace qv::test
