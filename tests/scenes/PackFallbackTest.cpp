// Sound packs in the real main scene: a pack that checks out gives the presets; each way a
// pack can fail is named in the log and on the screen's banner, and the built-in library
// plays instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/loops/Preset.h"
#include "app/loops/PresetScr.h"
#include "app/loops/SoundPack.h"
#include "app/piano/Piano.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"
#include "scenes/ios/IosScene.h"
#include "tests/app/loops/PackFixture.h"
#include "tests/harness/World.h"

using namespace qv::app;

using pack_test::PackFixture;

namespace {

// Runs the main scene with a sound pack built from a given folder and offers the preset manager,
// the error banner and the loudness of a beat pad to the tests. The pack is registered as a
// service before the scene loads, so its outcome decides which presets the scene gets. Tests
// prepare or spoil a fixture folder first, then create this object, since later changes on disk
// would come after the load. A good pack must supply its own preset and clips, while a bad one
// must leave a scene that still loads and sounds.
class PackScene {
 public:
  explicit PackScene(const std::filesystem::path& folder) : pack_(folder) {
    qv::test::WorldOptions o;
    o.registerScenes = qv::scenes::registerAppScenes;
    world_ = std::make_unique<qv::test::World>(o);
    // The service is a plain pointer to this object's member, and it must be set before loadScene
    // for the scene to find the pack while loading.
    world_->runtime().services().set<SoundPack>(&pack_);
    // GoogleTest's fatal assertions cannot be used in a constructor, so the result is kept for the
    // test to assert.
    loaded_ = world_->loadScene("ios");
    world_->frame();
  }
  bool loaded() const { return loaded_; }
  qv::test::World& w() { return *world_; }
  PresetScr* manager() { return w().runtime().findComponent<PresetScr>(); }
  // Takes the child's name, "title" or "detail". Without a banner it returns an empty string, so a
  // comparison with expected text fails instead of crashing.
  std::string banner(const char* line) {
    qv::Object* b = w().find("PackMessage");
    if (!b) return "";
    return b->findChild(line)->getComponent<qv::ui::Label>()->text();
  }
  // The loudest sample of the mix over half a second after pressing a beat pad.
  float peakAfterBeat() {
    w().press("Beat1");
    // Throws away what was rendered up to the press, so the peak covers just the half second that
    // follows.
    w().takeAudio();
    w().seconds(0.5);
    float peak = 0;
    for (float s : w().takeAudio()) peak = std::max(peak, std::fabs(s));
    return peak;
  }

 private:
  // Declared before the world so that it is destroyed after it; the world holds a pointer to this
  // pack.
  SoundPack pack_;
  std::unique_ptr<qv::test::World> world_;
  bool loaded_ = false;
};

TEST(SoundPackScene, AGoodPackGivesThePresetsAndPlays) {
  PackFixture pack;
  PackScene scene(pack.folder());
  ASSERT_TRUE(scene.loaded());
  ASSERT_NE(scene.manager()->currentPreset, nullptr);
  EXPECT_EQ(scene.manager()->maxPresets, 1);
  EXPECT_EQ(scene.manager()->currentPreset->presetName, "Tiny Pack");
  EXPECT_EQ(scene.w().find("PackMessage"), nullptr);
  EXPECT_TRUE(scene.w().logged("sound pack " + pack.folder().string() + ": 1 presets, 44 clips"));
  // This also presses Beat1, which puts the clip examined below on the group's source.
  EXPECT_GT(scene.peakAfterBeat(), 0.01f);
  qv::ClipPtr clip = scene.w().find("Beat")->getComponent<qv::AudioSource>()->clip();
  ASSERT_TRUE(clip);
  // The clip keeps its own name and its own sample rate; it is not renamed or converted to the
  // engine's rate.
  EXPECT_EQ(clip->name(), "beat1");
  EXPECT_EQ(clip->rate(), pack_test::kRate);
}

TEST(SoundPackScene, APacksOwnKeysPlayOnThePianoAndAPackWithoutThemSaysSo) {
  for (bool keys : {false, true}) {
    SCOPED_TRACE(keys ? "with keys" : "without keys");
    PackFixture pack;
    if (keys) {
      pack.writeClip("Audio/key60.flac", 8000);
      // json::array forces the outer level to be a list; the inner pairs become one object with
      // "clip" and "root".
      pack.manifest["presets"][0]["keys"] = nlohmann::json::array({{{"clip", "Audio/key60.flac"}, {"root", 60}}});
      // Changes to the manifest stay in memory until this call, so it has to come before the scene
      // is built.
      pack.write();
    }
    PackScene scene(pack.folder());
    ASSERT_TRUE(scene.loaded());
    scene.w().press("PianoButton");
    auto* piano = scene.w().find("Piano")->getComponent<piano::Piano>();
    EXPECT_EQ(piano->hasSound(), keys);
    EXPECT_EQ(scene.w().find("Piano/NoKeys")->getComponent<qv::ui::Widget>()->alpha(), keys ? 0.0f : 1.0f);
    scene.w().press("PianoKey62");
    // Without keys the press must start no voice at all, not merely a silent one.
    EXPECT_EQ(piano->sampler().sounding(), keys ? 1 : 0);
    if (!keys) continue;
    // The sample's own rate (8000 Hz) is the engine's business; the piano asks for the interval.
    auto* voice = scene.w().find("PianoVoice1")->getComponent<qv::AudioSource>();
    EXPECT_EQ(voice->clip()->name(), "key60");
    // Key 62 is two semitones above the sample's root of 60, so the pitch is 2^(2/12), about
    // 1.1225.
    EXPECT_NEAR(voice->pitch(), std::exp2(2.0 / 12), 1e-6);
  }
}

TEST(SoundPackScene, EachFailureIsNamedInTheLogAndOnScreenAndTheBuiltInLibraryPlays) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    // Spoils the pack; returns the folder to give as the pack.
    std::function<fs::path(PackFixture&)> spoil;
    // A piece of the message, looked for both in the log and in the banner's detail line.
    const char* says;
  };
  // The first two cases hand over a different path; the others damage the fixture and return its
  // own folder. Each does one kind of damage, because the log is expected to count exactly 1
  // error.
  const Case cases[] = {
      {"missing folder", [](PackFixture& p) { return p.folder() / "nowhere"; }, "nowhere: error: no such folder"},
      {"a file, not a folder", [](PackFixture& p) { return p.file("presets.json"); },
       "presets.json: error: is a file, not a folder"},
      {"no manifest",
       [](PackFixture& p) {
         fs::remove(p.file("presets.json"));
         return p.folder();
       },
       "presets.json: error: no such file"},
      {"JSON error",
       [](PackFixture& p) {
         p.writeText("{\n  \"presets\": [\n    {\"name\": \"X\",, }\n  ]\n}\n");
         return p.folder();
       },
       "presets.json:3:18: error: not valid JSON: syntax error"},
      {"wrong type",
       [](PackFixture& p) {
         p.manifest["presets"][0]["groups"] = 5;
         p.write();
         return p.folder();
       },
       "error: \"groups\" must be a list of the seven groups"},
      {"missing clip",
       [](PackFixture& p) {
         // The manifest still names this clip, so the error concerns a listed file that is absent.
         fs::remove(p.file("Audio/bass2.flac"));
         return p.folder();
       },
       "error: no such file in the pack: Audio/bass2.flac"},
      {"truncated clip",
       [](PackFixture& p) {
         // Half the file leaves its beginning intact, so this is reported as cut short, unlike the
         // text file in the next case, which cannot be decoded at all.
         fs::resize_file(p.file("Audio/lead1.flac"), fs::file_size(p.file("Audio/lead1.flac")) / 2);
         return p.folder();
       },
       "lead1.flac: error: cut short"},
      {"undecodable clip",
       [](PackFixture& p) {
         std::ofstream(p.file("Audio/pad1.flac"), std::ios::trunc) << "no sound in here";
         return p.folder();
       },
       "pad1.flac: error: cannot decode it"},
      {"loop length",
       [](PackFixture& p) {
         // One bar at 120 BPM is 4 beats of 0.5 s, so 2 s, or 16000 frames at 8000 Hz. This clip
         // is 1000 frames short.
         p.writeClip("Audio/beat3.flac", 15000);
         return p.folder();
       },
       "beat3.flac: error: is 15000 frames long; 1 bar at 120 BPM are 16000 frames at 8000 Hz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case keeps the damage of one from reaching the next.
    PackFixture pack;
    const fs::path folder = c.spoil(pack);
    PackScene scene(folder);
    // A failed pack must not stop the scene itself from loading.
    ASSERT_TRUE(scene.loaded());
    EXPECT_TRUE(scene.w().logged(std::string("sound pack: ") + folder.string()));
    EXPECT_TRUE(scene.w().logged(c.says));
    EXPECT_TRUE(scene.w().logged("sound pack " + folder.string() + " not loaded (1 error); playing the built-in sounds"));
    EXPECT_EQ(scene.banner("title"), "SOUND PACK NOT LOADED \xC2\xB7 PLAYING THE BUILT-IN SOUNDS");
    EXPECT_NE(scene.banner("detail").find(c.says), std::string::npos) << scene.banner("detail");
    // The built-in library took over, and it sounds.
    ASSERT_NE(scene.manager()->currentPreset, nullptr);
    // The fixture has a single preset, so more than one, under another name, shows that the
    // built-in library is in use.
    EXPECT_GT(scene.manager()->maxPresets, 1);
    EXPECT_NE(scene.manager()->currentPreset->presetName, "Tiny Pack");
    EXPECT_GT(scene.peakAfterBeat(), 0.01f);
  }
}

}  // namespace
