// The demo-track view of the recordings panel on the real main scene: it lists the manifest's
// demo tracks when it first opens (not at scene start), a row plays its track, a second row
// stops the first, and closing the panel silences them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "app/loops/SoundPack.h"
#include "scenes/ios/DemoList.h"
#include "scenes/ios/IosScene.h"
#include "tests/app/loops/PackFixture.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

using namespace qv::app;

namespace {

float peak(const std::vector<float>& audio) {
  float p = 0;
  for (float s : audio) p = std::max(p, std::fabs(s));
  return p;
}

class DemoListScene : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }

  // The scene over `assets` (the built library when empty).
  void start(const std::filesystem::path& assets) {
    qv::test::WorldOptions o;
    o.assets = assets;
    o.registerScenes = qv::scenes::registerAppScenes;
    world = std::make_unique<qv::test::World>(o);
    ASSERT_TRUE(world->loadScene("ios"));
    world->frame();
    qv::Object* panel = world->find("RecPanel");
    ASSERT_NE(panel, nullptr);
    view = panel->findChild("Slide/demosPanel");
    ASSERT_NE(view, nullptr);
    demos = view->getComponent<qv::scenes::DemoList>();
    ASSERT_NE(demos, nullptr);
    grid = view->findChild("DemosScroll/gridDemos");
    ASSERT_NE(grid, nullptr);
    const auto manifest =
        nlohmann::json::parse(world->resources().text("presets").value_or("{}"), nullptr, false);
    if (manifest.is_object() && manifest.contains("demos"))
      for (const auto& d : manifest["demos"]) names.push_back(d.value("name", ""));
  }

  void openDemos() {
    world->tap("RecButton_Open");
    world->seconds(0.5);
    world->tap("RecDemos");
    demos->finishLoading();
    world->frame();
  }
  qv::AudioSource* source(int row) const {
    return grid->child(static_cast<size_t>(row))->getComponent<qv::AudioSource>();
  }

  std::unique_ptr<qv::test::World> world;
  qv::test::TempDir otherAssets;
  qv::Object* view = nullptr;
  qv::Object* grid = nullptr;
  qv::scenes::DemoList* demos = nullptr;
  std::vector<std::string> names;
};

TEST_F(DemoListScene, OpeningTheViewListsEveryDemoTrackOfTheManifest) {
  ASSERT_GE(names.size(), 2u) << "the sound library ships demo tracks";
  // Nothing is decoded for the scene's start.
  EXPECT_EQ(grid->childCount(), 0u);
  EXPECT_FALSE(demos->listed());

  openDemos();
  EXPECT_TRUE(demos->listed());
  EXPECT_TRUE(view->activeSelf());
  EXPECT_EQ(world->find("SpisokPanel"), nullptr) << "the recordings list makes way";
  ASSERT_EQ(grid->childCount(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    qv::Object* row = grid->child(i);
    EXPECT_EQ(row->name(), "Demo" + std::to_string(i));
    EXPECT_EQ(row->findChild("pathLabel")->getComponent<qv::ui::Label>()->text(), names[i]);
    EXPECT_FALSE(row->findChild("BtnDelete")->activeSelf());
    ASSERT_NE(source(int(i))->clip(), nullptr);
    EXPECT_GT(source(int(i))->clip()->length(), 10.0) << names[i];
  }
  EXPECT_NE(world->find("Demo0/PlayButton"), nullptr) << "rows are reachable by script name";

  // INFO takes the view's place, DEMOS brings it back, a second DEMOS shows the list again.
  world->tap("RecInfo");
  EXPECT_FALSE(view->activeSelf());
  EXPECT_NE(world->find("infoPanel"), nullptr);
  world->tap("RecDemos");
  EXPECT_TRUE(view->activeSelf());
  EXPECT_EQ(world->find("infoPanel"), nullptr);
  world->tap("RecDemos");
  EXPECT_FALSE(view->activeSelf());
  EXPECT_NE(world->find("SpisokPanel"), nullptr);
}

TEST_F(DemoListScene, RowsPlayOneAtATimeAndClosingThePanelSilencesThem) {
  ASSERT_GE(names.size(), 2u);
  openDemos();
  world->takeAudio();

  world->tap("Demo0/PlayButton");
  world->seconds(1);
  EXPECT_TRUE(source(0)->isPlaying());
  EXPECT_GT(peak(world->takeAudio()), 0.05f) << "the first demo track sounds";
  auto* slider = grid->child(0)->findChild("Slider")->getComponent<qv::ui::Slider>();
  EXPECT_GT(slider->value(), 0.f) << "the seek bar follows the play position";

  world->tap("Demo1/PlayButton");
  world->seconds(0.5);
  EXPECT_FALSE(source(0)->isPlaying());
  EXPECT_TRUE(source(1)->isPlaying());
  EXPECT_GT(peak(world->takeAudio()), 0.05f);

  // A press on the playing row stops it.
  world->tap("Demo1/PlayButton");
  world->frame();
  EXPECT_FALSE(source(1)->isPlaying());

  world->tap("Demo1/PlayButton");
  world->seconds(0.2);
  ASSERT_TRUE(source(1)->isPlaying());
  world->tap("RecClose");
  world->seconds(3);
  for (size_t i = 0; i < grid->childCount(); ++i) EXPECT_FALSE(source(int(i))->isPlaying()) << i;
  EXPECT_FALSE(view->activeSelf()) << "the panel opens on its list next time";
  world->takeAudio();
  world->seconds(0.5);
  EXPECT_LT(peak(world->takeAudio()), 1e-3f) << "closing the panel silences the demo tracks";

  // The rows stay for the next open; no second decode.
  world->tap("RecButton_Open");
  world->seconds(0.5);
  world->tap("RecDemos");
  world->frame();
  EXPECT_TRUE(demos->listed());
  EXPECT_EQ(grid->childCount(), names.size());
}

// A manifest whose demos name a missing file and a file that is not audio: each is logged and
// left out, the good one is listed, and the panel and the mix go on as before.
TEST_F(DemoListScene, ADemoThatCannotBeReadIsLoggedAndLeftOut) {
  namespace fs = std::filesystem;
  const fs::path built = world->assets();
  ASSERT_FALSE(built.empty());
  std::string manifest = world->resources().text("presets").value_or("");
  auto parsed = nlohmann::json::parse(manifest);
  const nlohmann::json good = parsed["demos"].at(0);
  parsed["demos"] = nlohmann::json::array({{{"name", "Gone"}, {"path", "Audio/Demos/gone.flac"}},
                                           {{"name", "Noise"}, {"path", "Audio/Demos/noise.wav"}},
                                           good});
  // The built library, seen through links, with this manifest and a broken file beside its demos.
  for (const auto& entry : fs::directory_iterator(built))
    if (entry.path().filename() != "presets.json" && entry.path().filename() != "Audio")
      fs::create_symlink(entry.path(), otherAssets.path() / entry.path().filename());
  fs::create_directories(otherAssets.path() / "Audio" / "Demos");
  for (const auto& entry : fs::directory_iterator(built / "Audio"))
    if (entry.path().filename() != "Demos")
      fs::create_symlink(entry.path(), otherAssets.path() / "Audio" / entry.path().filename());
  const std::string goodPath = good["path"];
  fs::create_symlink(built / goodPath, otherAssets.path() / goodPath);
  std::ofstream(otherAssets.path() / "Audio/Demos/noise.wav") << "RIFF, but nothing after it";
  std::ofstream(otherAssets.path() / "presets.json") << parsed.dump(1);

  world.reset();
  start(otherAssets.path());
  openDemos();
  EXPECT_TRUE(world->logged("Demo tracks: no such file in the assets: Audio/Demos/gone.flac"));
  EXPECT_TRUE(world->logged("Demo tracks: Noise: "));
  ASSERT_EQ(grid->childCount(), 1u);
  EXPECT_EQ(grid->child(0)->findChild("pathLabel")->getComponent<qv::ui::Label>()->text(), good["name"]);
  world->tap("Demo0/PlayButton");
  world->seconds(0.5);
  EXPECT_TRUE(source(0)->isPlaying());
}

// With a sound pack, the list shows the pack's demo tracks.
TEST_F(DemoListScene, ASoundPackListsItsOwnDemos) {
  pack_test::PackFixture pack;
  pack.manifest["demos"] = nlohmann::json::array({{{"name", "Pack Demo"}, {"path", "Audio/demo.flac"}}});
  pack.writeClip("Audio/demo.flac", 4 * pack_test::kLoopFrames);
  pack.write();
  SoundPack service(pack.folder());
  world.reset();
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  world = std::make_unique<qv::test::World>(o);
  world->runtime().services().set<SoundPack>(&service);
  ASSERT_TRUE(world->loadScene("ios"));
  world->frame();
  demos = world->find("RecPanel")->findChild("Slide/demosPanel")->getComponent<qv::scenes::DemoList>();
  grid = world->find("RecPanel")->findChild("Slide/demosPanel/DemosScroll/gridDemos");
  openDemos();
  ASSERT_EQ(grid->childCount(), 1u);
  EXPECT_EQ(grid->child(0)->findChild("pathLabel")->getComponent<qv::ui::Label>()->text(), "Pack Demo");
  world.reset();  // before the pack service goes
}

}  // namespace
