// The start scene's wait decodes the stored preset, and the main screen's first load takes
// what it decoded instead of decoding again.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/loops/Preset.h"
#include "app/loops/PresetScr.h"
#include "app/loops/SoundPack.h"
#include "app/loops/StartupDecode.h"
#include "platform/engine/Object.h"
#include "scenes/ios/IosScene.h"
#include "tests/app/loops/PackFixture.h"
#include "tests/harness/World.h"

using namespace qv::app;

namespace {

struct Launch {
  explicit Launch(int storedPreset) {
    qv::test::WorldOptions o;
    o.registerScenes = qv::scenes::registerAppScenes;
    world = std::make_unique<qv::test::World>(o);
    world->settings().setInt("preset", storedPreset);
  }
  PresetScr* manager() { return world->runtime().findComponent<PresetScr>(); }
  // The index of the first log line holding `fragment`, or -1.
  int line(const std::string& fragment) const {
    const auto& lines = world->logLines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
  int clipsOf(int index) {
    Preset* p = manager()->presetAt(index);
    int n = 0;
    for (int g = 0; g < Preset::kGroups; ++g)
      n += static_cast<int>(
          std::count_if(p->clips(g).begin(), p->clips(g).end(), [](const auto& c) { return c != nullptr; }));
    return n + static_cast<int>(std::count_if(p->shots.begin(), p->shots.end(),
                                              [](const auto& c) { return c != nullptr; }));
  }
  std::unique_ptr<qv::test::World> world;
};

// The stored preset, and a stored index the manifest does not have (the main screen then
// plays the first preset, and that is the one decoded ahead).
TEST(StartupDecode, TheStoredPresetIsDecodedWhileTheStartWaitsAndTakenByTheMainScreen) {
  for (auto [stored, played] : {std::pair{2, 2}, std::pair{99, 0}}) {
    SCOPED_TRACE("stored preset " + std::to_string(stored));
    Launch run(stored);
    qv::test::World& w = *run.world;
    ASSERT_TRUE(w.loadScene("start"));
    w.frame();
    EXPECT_TRUE(StartupDecode::pending());
    ASSERT_GE(run.line("decoding preset " + std::to_string(played) + " ahead ("), 0);
    w.seconds(0.6);
    ASSERT_EQ(w.runtime().activeSceneName(), "ios");
    ASSERT_NE(run.manager(), nullptr);
    ASSERT_GT(run.manager()->maxPresets, 2) << "the sound library's manifest is missing from " << w.assets();
    EXPECT_EQ(run.manager()->currentPreset, run.manager()->presetAt(played));
    EXPECT_FALSE(StartupDecode::pending());
    // Every clip of the preset came from the decode ahead; they are 16-bit, as the library is.
    const int clips = run.clipsOf(played);
    EXPECT_GT(clips, 20);
    EXPECT_EQ(StartupDecode::taken(), clips);
    EXPECT_TRUE(run.manager()->currentPreset->beat.front()->compact());
    const int ready = run.line("first preset ready ");
    ASSERT_GE(ready, 0);
    EXPECT_GT(ready, run.line("decoding preset"));
  }
}

// A decode ahead belongs to the runtime that began it; a run with a sound pack decodes
// nothing ahead (the pack's check decides later which files play).
TEST(StartupDecode, OnlyItsOwnRunTakesItAndASoundPackRunHasNone) {
  Launch first(0), second(0);
  ASSERT_GT(StartupDecode::begin(first.world->runtime()), 0);
  EXPECT_EQ(StartupDecode::begin(first.world->runtime()), 0);  // one at a time
  ASSERT_TRUE(second.world->loadScene("ios"));
  second.world->frame();  // the first preset loads here
  ASSERT_NE(second.manager()->currentPreset, nullptr);
  EXPECT_EQ(StartupDecode::taken(), 0);
  EXPECT_FALSE(StartupDecode::pending());  // dropped, not left for another run

  pack_test::PackFixture pack;
  SoundPack offered(pack.folder());
  first.world->runtime().services().set<SoundPack>(&offered);
  EXPECT_EQ(StartupDecode::begin(first.world->runtime()), 0);
}

}  // namespace
