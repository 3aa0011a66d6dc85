// The level meter and the pads' progress fills in the real main scene: the meter is dark in
// silence and moves with the loops while they play, and the playing pad's bar follows its
// group's voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/loops/PresetScr.h"
#include "app/visualizers/VisualizerInit.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/IosScene.h"
#include "scenes/ios/MeterView.h"
#include "tests/harness/World.h"

namespace {

int litColumns(const VisualizerInit& meter) {
  int lit = 0;
  for (qv::Object* cell : meter.Obj_clone[0])
    if (cell->getComponent<qv::ui::Sprite>()->spriteName() != meter.sprites[0]) ++lit;
  return lit;
}

TEST(MeterScene, DarkInSilenceLitByTheMixAndThePadFillFollowsItsLoop) {
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World w(o);
  ASSERT_TRUE(w.loadScene("ios"));
  w.seconds(0.5);
  auto* meter = w.find("Visualizer")->getComponent<VisualizerInit>();
  ASSERT_NE(meter, nullptr);
  ASSERT_EQ(meter->Obj_clone.size(), 1u);
  ASSERT_EQ(meter->Obj_clone[0].size(), size_t(qv::scenes::kMeterColumns));
  EXPECT_EQ(litColumns(*meter), 0) << "nothing plays yet";

  w.tap("Beat1");
  w.tap("Bass1");
  int most = 0, least = qv::scenes::kMeterColumns;
  for (int i = 0; i < 120; ++i) {
    w.frame();
    most = std::max(most, litColumns(*meter));
    least = std::min(least, litColumns(*meter));
  }
  EXPECT_GT(most, 0) << "the meter follows the music";
  EXPECT_LT(least, most) << "and moves with it: not pinned at one height";
  EXPECT_FALSE(w.logged("error visual"));

  // The pad's fill is its group's position over the loop's length.
  auto* voice = w.find("Beat")->getComponent<qv::AudioSource>();
  ASSERT_TRUE(voice->isPlaying());
  w.seconds(0.7);
  const float fill = w.find("Beat1")->findChild("Filler")->getComponent<qv::ui::Sprite>()->fillAmount();
  const double expected = voice->time() / voice->clip()->length();
  EXPECT_GT(fill, 0.f);
  EXPECT_NEAR(fill, expected, 0.05);
  // Only the pad that plays shows the bar; the row's other pads, and silent rows, do not.
  auto barShown = [&](const char* pad) {
    return w.find(pad)->findChild("Filler")->getComponent<qv::ui::Sprite>()->enabled();
  };
  EXPECT_TRUE(barShown("Beat1"));
  EXPECT_FALSE(barShown("Beat2"));
  EXPECT_FALSE(barShown("Vox1"));
}

}  // namespace
