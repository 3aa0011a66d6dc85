// Presets: loading, stepping, the stored index, one-shot clips, the manifest and folder presets.
#include <gtest/gtest.h>

#include <fstream>

#include "app/loops/Preset.h"
#include "app/loops/PresetManifest.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "tests/app/loops/LoopFixture.h"
#include "tests/harness/TempDir.h"

using namespace qv::app;

using loops_test::FixtureOptions;
using loops_test::LoopFixture;

namespace {

TEST(Presets, FirstStartLoadsPresetZeroAndStoresIt) {
  LoopFixture f;
  EXPECT_EQ(f.manager->nPreset, 0);
  EXPECT_EQ(f.manager->maxPresets, 2);
  // The -1 default tells a stored 0 from a missing key, so this passes only once preset 0 has
  // really been written.
  EXPECT_EQ(f.world().settings().getInt("preset", -1), 0);
  EXPECT_EQ(f.master()->clip()->name(), "beat1");
  EXPECT_TRUE(f.master()->isPlaying());
  EXPECT_FLOAT_EQ(f.manager->T, static_cast<float>(loops_test::kLoopFrames) / 44100.f);
  EXPECT_TRUE(f.playingGroups().empty());
  // The pads were given to their groups in order.
  Player* bass = f.group("Bass");
  ASSERT_EQ(bass->G.size(), 3u);
  // A pad's place in G, its place among the group's children and its number agree: the third pad
  // is G[2], child 2 and number 2.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bass->G[i], bass->object().child(i));
    EXPECT_EQ(bass->G[i]->getComponent<ScrButton>()->number, static_cast<int>(i));
  }
}

TEST(Presets, NextWrapsToZeroAndPrevToTheLast) {
  FixtureOptions o;
  o.presets = 3;
  LoopFixture f(o);
  f.manager->Prev();
  EXPECT_EQ(f.manager->nPreset, 2);
  EXPECT_EQ(f.world().settings().getInt("preset"), 2);
  // The fixture's clip names carry one x per preset index: beat1 in preset 0, beatx1 in preset 1,
  // beatxx1 in preset 2. With three presets, Prev from 0 has to land on 2.
  EXPECT_EQ(f.master()->clip()->name(), "beatxx1");
  f.manager->Next();
  EXPECT_EQ(f.manager->nPreset, 0);
  f.manager->Next();
  f.manager->Next();
  EXPECT_EQ(f.manager->nPreset, 2);
  f.manager->Next();
  EXPECT_EQ(f.manager->nPreset, 0);
  EXPECT_EQ(f.world().settings().getInt("preset"), 0);
}

TEST(Presets, StoredPresetIsLoadedOnTheNextStart) {
  qv::test::TempDir data;
  FixtureOptions o;
  o.world.dataDir = data.path();
  {
    // The block ends the first fixture before the second opens the same data folder, so the index
    // can reach the second one only through what was stored there.
    LoopFixture f(o);
    f.manager->Next();
  }
  LoopFixture again(o);
  EXPECT_EQ(again.manager->nPreset, 1);
  EXPECT_EQ(again.master()->clip()->name(), "beatx1");
  EXPECT_EQ(again.pad("Lead1")->label->text(), "LEADX");
}

TEST(Presets, StoredIndexOutOfRangeFallsBackToTheFirstPreset) {
  qv::test::TempDir data;
  {
    // Written before any fixture exists, so the manager meets 9 as a stored index at start-up,
    // although the default fixture has just two presets.
    qv::Settings s(qv::Settings::fileIn(data.path()));
    s.setInt("preset", 9);
  }
  FixtureOptions o;
  o.world.dataDir = data.path();
  LoopFixture f(o);
  EXPECT_EQ(f.manager->nPreset, 0);
  EXPECT_EQ(f.world().settings().getInt("preset"), 0);
}

TEST(Presets, ChangeWhileLoopsPlayStartsARandomChoiceOfTheNewLoops) {
  LoopFixture f;
  // The seed makes the choice repeatable, but the checks don't depend on which groups it picks: at
  // least one must play, and those that do must be in step.
  f.world().random().reseed(5);
  f.world().seconds(0.5);  // past the start-up moment
  f.world().press("Beat1");
  f.world().press("Vox1");
  f.manager->Next();
  f.world().frame();
  std::vector<std::string> playing = f.playingGroups();
  ASSERT_FALSE(playing.empty());
  for (const auto& g : playing) {
    EXPECT_NE(f.voice(g)->clip()->name().find('x'), std::string::npos) << g;  // the new preset's clip
    // Equal frame positions mean the new loops joined the master in phase instead of starting at
    // their own first frame.
    EXPECT_EQ(f.voice(g)->timeSamples(), f.master()->timeSamples()) << g;
  }
}

// A change while nothing plays starts nothing, not even the clips the voices held from the
// earlier preset: the voices take the new preset's clips and stay silent.
TEST(Presets, ChangeWhileNothingPlaysStartsNothingAndTheVoicesTakeTheNewClips) {
  LoopFixture f;
  f.world().seconds(0.5);
  // The first press starts the loop and the second stops it. Beat is left silent with its second
  // pad as the current one, which is why its voice later takes beatx2, while the untouched Lead
  // takes leadx1.
  f.world().press("Beat2");
  f.world().press("Beat2");
  ASSERT_TRUE(f.playingGroups().empty());
  // Drops the audio rendered so far, Beat2 included, so that the silence check below sees nothing
  // but what follows the preset change.
  f.world().takeAudio();
  f.manager->Next();
  f.world().frame();
  f.world().seconds(0.3);
  EXPECT_TRUE(f.playingGroups().empty());
  EXPECT_EQ(f.master()->clip()->name(), "beatx1");
  EXPECT_EQ(f.voice("Beat")->clip()->name(), "beatx2");  // the current pad's new clip
  EXPECT_EQ(f.voice("Lead")->clip()->name(), "leadx1");
  for (float s : f.world().takeAudio()) ASSERT_EQ(s, 0.f);  // the master loop is silent
  // The first press then starts the new clip.
  f.world().press("Beat1");
  EXPECT_EQ(f.voice("Beat")->clip()->name(), "beatx1");
  EXPECT_TRUE(f.voice("Beat")->isPlaying());
}

TEST(Presets, OneShotSourcesGetTheNewPresetsClips) {
  LoopFixture f;
  EXPECT_EQ(f.voice("Shot1")->clip()->name(), "shot1");
  EXPECT_EQ(f.voice("Shot2")->clip()->name(), "shot2");
  f.manager->Next();
  // No press comes before this check: the change itself hands the source its new clip. The tap on
  // Shot2 then shows that the new clip also plays.
  EXPECT_EQ(f.voice("Shot1")->clip()->name(), "shotx1");
  f.world().tap("Shot2");
  EXPECT_EQ(f.voice("Shot2")->clip()->name(), "shotx2");
  EXPECT_TRUE(f.voice("Shot2")->isPlaying());
}

TEST(Presets, ClockIsSampledOnFixedTicksUnlessPaused) {
  LoopFixture f;
  f.world().press("Beat1");
  f.world().seconds(0.2);
  // tau holds the master's time as of the last fixed tick, so it may trail the live position a
  // little; 0.03 s is the allowance for that.
  EXPECT_NEAR(PresetScr::tau, f.master()->time(), 0.03);
  EXPECT_FLOAT_EQ(f.manager->tt, PresetScr::tau);
  f.controller->AllStop();
  // tau is static and shared, so its value is copied out before time moves on. Once AllStop() has
  // paused the transport, another 0.2 s must leave it unchanged.
  float frozen = PresetScr::tau;
  f.world().seconds(0.2);
  EXPECT_FLOAT_EQ(PresetScr::tau, frozen);
}

TEST(Presets, QuitLeavesMicroAtZero) {
  LoopFixture f;
  f.world().settings().setInt("micro", 1);
  f.world().runtime().quit();
  // The -1 default would show up if quit() merely removed the key; the test wants an explicit 0.
  EXPECT_EQ(f.world().settings().getInt("micro", -1), 0);
}

// --- Manifest -----------------------------------------------------------------------------

TEST(PresetManifest, BuildsOnePresetObjectPerEntryInOrder) {
  qv::test::World w({.audio = false});
  qv::Object* container = nullptr;
  int added = 0;
  w.build([&](qv::Runtime& rt) {
    container = rt.createObject("Presets");
    // Of the four entries, 42 is no object and is skipped, which leaves three. The last entry has
    // a wrong type in every field, yet still yields a preset: bad fields fall back one by one and
    // don't reject the whole entry.
    added = PresetManifest::build(rt, *container, R"({"presets": [
      {"name": "House", "ind": 0, "groups": [
         {"group": "bass", "clips": ["Audio/House/bass1.flac"], "pads": ["Bass1"]},
         {"group": "beat", "clips": ["Audio/House/beat1.flac", "Audio/House/beat2.flac"], "pads": ["Beat1", "Beat2"]},
         {"group": "nonsense", "clips": [], "pads": []}],
       "shots": ["Audio/House/shot1.flac"]},
      42,
      {"name": "Techno", "ind": 1},
      {"name": 5, "ind": "x", "groups": [7, {"group": "vox", "clips": [1], "pads": "no"}], "shots": {}}]})");
  });
  EXPECT_EQ(added, 3);
  ASSERT_EQ(container->childCount(), 3u);
  auto* odd = container->child(2)->getComponent<Preset>();
  // The fallback name counts places in the manifest from 1, skipped entries included: this is the
  // fourth entry, hence "Preset 4", though it is only the third child.
  EXPECT_EQ(odd->presetName, "Preset 4");
  // Slot 6 is vox and slot 1 is bass. The clip given as the number 1 becomes an empty name and
  // keeps its place, so later clips in a list would not shift to other pads.
  EXPECT_EQ(odd->clipFiles[6], (std::vector<std::string>{""}));
  EXPECT_TRUE(odd->voxPads.empty());
  auto* house = container->child(0)->getComponent<Preset>();
  EXPECT_EQ(house->presetName, "House");
  EXPECT_EQ(house->beatPads, (std::vector<std::string>{"Beat1", "Beat2"}));
  EXPECT_EQ(house->clipFiles[1], (std::vector<std::string>{"Audio/House/bass1.flac"}));
  EXPECT_EQ(house->shotFiles.size(), 1u);
  EXPECT_EQ(container->child(1)->getComponent<Preset>()->ind, 1);
  EXPECT_TRUE(w.logged("not an object"));
  EXPECT_TRUE(w.logged("unknown group"));
}

TEST(PresetManifest, MalformedManifestIsLoggedAndAddsNothing) {
  qv::test::World w({.audio = false});
  // In turn: no text at all, a cut-off object, a root that is an array, and a "presets" that is no
  // array.
  for (const char* bad : {"", "{", "[]", R"({"presets": 3})"}) {
    w.build(
        [&](qv::Runtime& rt) { EXPECT_EQ(PresetManifest::build(rt, *rt.createObject("P"), bad), 0) << bad; });
  }
  EXPECT_TRUE(w.logged("preset manifest"));
}

// --- Folder preset ------------------------------------------------------------------------

void writeWav(const std::filesystem::path& file, int frames) {
  // Writes a minimal mono 16-bit PCM file at 44.1 kHz. WAV numbers are little-endian and the two
  // lambdas copy the bytes as they lie in memory, so the helper relies on a little-endian host.
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 32 frames give 64 data bytes, a size field of
  // 100 and a file of 108 bytes.
  u32(36 + static_cast<uint32_t>(frames) * 2);
  out.write("WAVEfmt ", 8);
  // The byte rate 88200 is 44100 frames of 2 bytes. It has to change together with the channel
  // count or sample width.
  u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
  out.write("data", 4);
  u32(static_cast<uint32_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(i * 100));
}

TEST(FolderPreset, FillsLoopsAndShotsByTheirNumbers) {
  qv::test::TempDir assets;
  auto folder = assets.path() / "Audio" / "78Preset";
  std::filesystem::create_directories(folder);
  // Each file has its own length, so a clip in the wrong slot shows up by its frame count as well
  // as by its name.
  for (int n = 1; n <= 24; ++n) writeWav(folder / ("loop_" + std::to_string(n) + ".wav"), 100 + n);
  for (int n = 1; n <= 12; ++n) writeWav(folder / ("os" + std::to_string(n) + ".wav"), 50 + n);
  qv::test::World w({.assets = assets.path()});
  Preset* p = nullptr;
  w.build([&](qv::Runtime& rt) { p = rt.createObject("Folder")->addComponent<Preset>(); });
  // ind must be set before Starter(), which derives both the folder, Audio/78Preset, and the
  // object's new name, Preset78, from it.
  p->ind = 78;
  p->Starter();
  w.frame();
  ASSERT_NE(w.find("Preset78"), nullptr);
  ASSERT_EQ(p->beat.size(), 24u);
  ASSERT_EQ(p->shots.size(), 12u);
  // Numbers decide the order, not text: sorted as text, loop_10 to loop_13 would follow loop_1 and
  // slot 4 would hold loop_13.
  EXPECT_EQ(p->beat[4]->name(), "loop_5");
  EXPECT_EQ(p->beat[4]->frames(), 105);
  EXPECT_EQ(p->shots[11]->name(), "os12");
}

TEST(PresetManifest, ClipPathsStayInsideTheAssetsFolder) {
  qv::test::TempDir outside;
  writeWav(outside.path() / "secret.wav", 64);
  qv::test::TempDir assets;
  std::filesystem::create_directories(assets.path() / "Audio");
  writeWav(assets.path() / "Audio" / "ok.wav", 32);
  qv::test::World w({.assets = assets.path()});
  Preset* p = nullptr;
  w.build([&](qv::Runtime& rt) { p = rt.createObject("Pack")->addComponent<Preset>(); });
  // Climbs from the assets folder to its sibling, so the file is really there when both temporary
  // folders share a parent. A null clip then comes from the path rule and not from a missing file.
  const std::string escape = "../" + outside.path().filename().string() + "/secret.wav";
  p->shotFiles = {"Audio/ok.wav", escape, (outside.path() / "secret.wav").string()};
  // One bad path makes load() return false, but the good clip is kept and each failed one leaves a
  // null in its slot, so the shots stay aligned with shotFiles.
  EXPECT_FALSE(p->load());
  ASSERT_EQ(p->shots.size(), 3u);
  ASSERT_NE(p->shots[0], nullptr);
  EXPECT_EQ(p->shots[0]->frames(), 32);
  EXPECT_EQ(p->shots[1], nullptr) << "a path that climbs out of the pack";
  EXPECT_EQ(p->shots[2], nullptr) << "an absolute path is read inside the pack, where there is none";
  EXPECT_TRUE(w.logged("cannot load clip"));
}

TEST(FolderPreset, IncompleteFolderRemovesThePresetAndLowNumbersDoNothing) {
  qv::test::TempDir assets;
  auto folder = assets.path() / "Audio" / "80Preset";
  std::filesystem::create_directories(folder);
  // Five loops and no shots, where the full folder in the earlier test has 24 and 12.
  for (int n = 1; n <= 5; ++n) writeWav(folder / ("loop_" + std::to_string(n) + ".wav"), 10);
  qv::test::World w({.assets = assets.path()});
  Preset* low = nullptr;
  Preset* incomplete = nullptr;
  w.build([&](qv::Runtime& rt) {
    low = rt.createObject("Low")->addComponent<Preset>();
    incomplete = rt.createObject("Incomplete")->addComponent<Preset>();
  });
  low->ind = 3;
  low->Starter();
  incomplete->ind = 80;
  incomplete->Starter();
  // The incomplete preset's object may be gone after this frame, so the test looks it up by name
  // and no longer touches the pointer.
  w.frame();
  EXPECT_NE(w.find("Low"), nullptr);
  // With ind 3, Starter() leaves the object under its old name and loads nothing.
  EXPECT_TRUE(low->beat.empty());
  EXPECT_EQ(w.find("Preset80"), nullptr);
}

}  // namespace
