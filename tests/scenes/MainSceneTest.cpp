// The real main scene in the headless world on the offline device: conventions, phase in the
// rendered mix, the hold group, reverse, transport, presets, one-shots and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/effects/Mixer.h"
#include "app/loops/AllAudioRecorder.h"
#include "app/loops/Player.h"
#include "app/loops/Preset.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "app/loops/fxB.h"
#include "app/startup/LoadingScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/TempDir.h"
#include "tests/harness/World.h"

namespace {

const char* kGroups[] = {"Beat", "Bass", "Lead", "Pads", "E", "Perc", "Vox"};

class MainScene : public ::testing::Test {
 protected:
  void SetUp() override { open({}); }

  void open(const std::filesystem::path& dataDir, int blocksInsideFrame = 0) {
    qv::test::WorldOptions o;
    o.dataDir = dataDir;
    o.blocksInsideFrame = blocksInsideFrame;
    o.registerScenes = qv::scenes::registerAppScenes;
    world_.reset();
    world_ = std::make_unique<qv::test::World>(o);
    ASSERT_TRUE(w().loadScene("ios"));
    w().frame();
    ASSERT_NE(manager(), nullptr);
    ASSERT_GT(manager()->maxPresets, 1) << "the sound library's manifest is missing from " << w().assets();
    // The mix's room adds a faint tail (-50 dB) to everything; without it the rendered mix is
    // the clips sample for sample, which the phase tests compare exactly.
    ASSERT_NE(mixer(), nullptr);
    mixer()->Room(-10000);
    w().frame();
  }

  Mixer* mixer() { return w().find("Main Camera")->getComponent<Mixer>(); }

  qv::test::World& w() { return *world_; }
  PresetScr* manager() { return w().runtime().findComponent<PresetScr>(); }
  AllAudioRecorder* controller() { return AllAudioRecorder::instance; }
  qv::AudioSource* voice(const std::string& name) { return w().find(name)->getComponent<qv::AudioSource>(); }
  ScrButton* pad(const std::string& name) { return w().find(name)->getComponent<ScrButton>(); }
  std::vector<std::string> playing() {
    std::vector<std::string> out;
    for (const char* g : kGroups) {
      if (voice(g)->isPlaying()) out.push_back(g);
    }
    return out;
  }

  std::unique_ptr<qv::test::World> world_;
};

// Every offset k (0 <= k < clip frames) at which channel `ch` of the mix equals that channel of
// the clip over a window: out[n] == clip[(n - k) mod L]. The window starts at the first place
// from `from` on where the channel is busy, so silence cannot match everywhere; a loop made of
// repeated bars can match at several offsets, hence a set.
std::vector<int64_t> clipOffsets(const std::vector<float>& mix, const qv::Clip& clip, int ch, int64_t from) {
  const int window = 1024;
  const int64_t frames = static_cast<int64_t>(mix.size() / 2);
  auto busy = [&](int64_t start) {
    int n = 0;
    for (int i = 0; i < window; ++i) n += std::fabs(mix[static_cast<size_t>(2 * (start + i) + ch)]) > 1e-4f;
    return n > window / 4;
  };
  while (from + window < frames && !busy(from)) from += window / 4;
  std::vector<int64_t> out;
  if (from + window >= frames) return out;
  const int64_t L = clip.frames();
  const int cc = clip.channels();
  std::vector<float> s(static_cast<size_t>(clip.sampleCount()));  // float or compact alike
  clip.getData(s, 0);
  auto at = [&](int64_t frame) { return s[((frame % L + L) % L) * cc + std::min(ch, cc - 1)]; };
  for (int64_t k = 0; k < L; ++k) {
    bool match = true;
    for (int i = 0; i < window && match; ++i) {
      int64_t n = from + i;
      match = std::fabs(mix[static_cast<size_t>(2 * n + ch)] - at(n - k)) < 1e-6f;
    }
    if (match) out.push_back(k);
  }
  return out;
}

bool sharedOffset(const std::vector<int64_t>& a, const std::vector<int64_t>& b) {
  for (int64_t k : a) {
    if (std::find(b.begin(), b.end(), k) != b.end()) return true;
  }
  return false;
}

TEST_F(MainScene, FollowsTheSceneConventions) {
  EXPECT_NE(w().find("Main Camera"), nullptr);
  ASSERT_NE(w().find("UI Root"), nullptr);
  EXPECT_NE(w().find("UI Root")->getComponent<LoadingScript>(), nullptr);
  std::vector<qv::Object*> abc = w().runtime().findWithTag("ABC");
  // The seven loop groups, then the own sounds' microphone pads and import group.
  ASSERT_EQ(abc.size(), 10u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(abc[i]->name(), kGroups[i]);
  EXPECT_EQ(abc[7]->name(), "M1");
  EXPECT_EQ(abc[8]->name(), "M2");
  EXPECT_EQ(abc[9]->name(), "I");
  EXPECT_EQ(w().runtime().findWithTag("LoopBtns").size(), 45u);
  std::vector<qv::Object*> fx = w().runtime().findWithTag("fx");
  ASSERT_EQ(fx.size(), 12u);
  EXPECT_EQ(fx.front()->name(), "Shot1");
  EXPECT_EQ(fx.back()->name(), "Shot12");

  // Every pad: child 0 the indicator, child 1 the caption, then the named children.
  for (qv::Object* o : w().runtime().findWithTag("LoopBtns")) {
    ASSERT_NE(o->child(0)->getComponent<qv::ui::Sprite>(), nullptr) << o->name();
    EXPECT_EQ(o->child(1)->name(), "name") << o->name();
    for (const char* c : {"loaded", "Filler", "icon"}) EXPECT_NE(o->findChild(c), nullptr) << o->name() << c;
    EXPECT_EQ(o->getComponent<ScrButton>()->player, o->parent()->getComponent<Player>());
  }
  // Presets in manifest order; the groups hold the current preset's pads in order.
  qv::Object* presets = w().find("Presets");
  ASSERT_NE(presets, nullptr);
  EXPECT_EQ(presets->child(0)->getComponent<Preset>()->presetName, manager()->currentPreset->presetName);
  Player* vox = w().find("Vox")->getComponent<Player>();
  ASSERT_EQ(vox->G.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(vox->G[i]->name(), "Vox" + std::to_string(i + 1));
  EXPECT_EQ(pad("Beat1")->label->text(), "BEAT");
  EXPECT_EQ(w().find("PresetName")->getComponent<qv::ui::Label>()->text(),
            manager()->currentPreset->presetName);
  EXPECT_EQ(w().find("Beat1")->findChild("icon")->getComponent<qv::ui::Sprite>()->spriteName(), "icon-beat");
}

TEST_F(MainScene, StartSceneLoadsTheMainScene) {
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World fresh(o);
  ASSERT_TRUE(fresh.loadScene("start"));
  fresh.seconds(0.7);
  EXPECT_EQ(fresh.runtime().activeSceneName(), "ios");
  EXPECT_NE(fresh.find("Beat1"), nullptr);
  EXPECT_NE(fresh.find("Starter"), nullptr);
}

// The master loop is made audible on the left only (the beat group that starts it is
// silenced), Bass plays on the right only; each channel must be its clip, copied sample for
// sample, at the same offset: the second group is in phase with the master to the frame.
TEST_F(MainScene, SecondGroupIsSampleExactlyInPhaseWithTheMasterInTheRenderedMixAfterAMinute) {
  qv::AudioSource* master = PresetScr::loop;
  master->setVolume(1);
  master->setPanStereo(-1);
  // Through the pads' knobs, which their starts apply.
  w().settings().setFloat("Volume_Beat1", 0);
  w().settings().setFloat("Pan_Bass2", 1);
  w().press("Beat1");
  w().seconds(1.37);
  w().press("Bass2");
  w().takeAudio();
  w().seconds(0.5);
  std::vector<float> mix = w().takeAudio();
  const qv::Clip& reference = *master->clip();
  const qv::Clip& bass = *voice("Bass")->clip();
  ASSERT_EQ(reference.frames(), bass.frames());
  std::vector<int64_t> kMaster = clipOffsets(mix, reference, 0, 4000);
  std::vector<int64_t> kBass = clipOffsets(mix, bass, 1, 4000);
  ASSERT_FALSE(kMaster.empty());
  ASSERT_FALSE(kBass.empty());
  EXPECT_TRUE(sharedOffset(kMaster, kBass));

  w().seconds(60);
  w().takeAudio();
  w().seconds(0.2);
  mix = w().takeAudio();
  kMaster = clipOffsets(mix, reference, 0, 0);
  kBass = clipOffsets(mix, bass, 1, 0);
  ASSERT_FALSE(kMaster.empty());
  ASSERT_FALSE(kBass.empty());
  EXPECT_TRUE(sharedOffset(kMaster, kBass));
}

// On a real device audio is rendered while the main thread works, so a frame's changes reach
// the device a few blocks after the snapshot they were read from. The loop that restarts the
// master, and the loops that resume with it, must still start on the master's frame.
TEST_F(MainScene, LoopsThatRestartOrResumeTheMasterStayInPhaseWhileTheDeviceRendersDuringFrames) {
  open({}, 2);
  qv::AudioSource* master = PresetScr::loop;
  master->setVolume(1);
  master->setPanStereo(-1);
  w().settings().setFloat("Pan_Beat1", 1);  // the pad's knob, which its start applies
  const qv::Clip* reference = nullptr;
  auto inPhase = [&](const char* when) {
    w().seconds(0.05);  // past the fades of the start
    w().takeAudio();
    w().seconds(0.4);
    std::vector<float> mix = w().takeAudio();
    std::vector<int64_t> kMaster = clipOffsets(mix, *reference, 0, 0);
    std::vector<int64_t> kBeat = clipOffsets(mix, *voice("Beat")->clip(), 1, 0);
    ASSERT_FALSE(kMaster.empty()) << when;
    ASSERT_FALSE(kBeat.empty()) << when;
    EXPECT_TRUE(sharedOffset(kMaster, kBeat)) << when;
  };
  w().seconds(0.77);
  w().press("Beat1");  // the first loop of the mix: the master starts over with it
  reference = master->clip().get();
  ASSERT_EQ(voice("Beat")->clip().get(), reference) << "the first beat loop is the master's clip";
  inPhase("after the first press");
  controller()->AllStop();
  w().seconds(0.53);
  controller()->AllGo();
  inPhase("after stop and go");
}

TEST_F(MainScene, FirstLoopRestartsTheMasterAndSwitchingInTheOnlyGroupRestartsFromZero) {
  w().seconds(0.8);
  w().press("Lead3");
  EXPECT_EQ(PresetScr::loop->timeSamples(), 0);
  EXPECT_EQ(voice("Lead")->timeSamples(), 0);
  w().seconds(0.9);
  w().press("Lead5");
  EXPECT_EQ(voice("Lead")->clip()->name(), "lead5");
  EXPECT_EQ(voice("Lead")->timeSamples(), 0);
  EXPECT_EQ(PresetScr::loop->timeSamples(), 0);
}

TEST_F(MainScene, HoldPadSoundsFromTheNextFixedTickWhileHeld) {
  w().seconds(0.31);
  w().takeAudio();
  int64_t ticks = w().runtime().time().fixedTickCount;
  w().queuePress("Fx4", true);
  w().frame(0.002);
  ASSERT_EQ(w().runtime().time().fixedTickCount, ticks);
  EXPECT_FALSE(voice("E")->isPlaying());
  w().frame(0.02);
  EXPECT_TRUE(voice("E")->isPlaying());
  EXPECT_LT(voice("E")->timeSamples(), 1000);
  w().seconds(0.5);
  w().release("Fx4");
  w().frame(0.02);
  EXPECT_FALSE(voice("E")->isPlaying());
  EXPECT_EQ(voice("E")->timeSamples(), 0);
  w().takeAudio();
  w().seconds(0.3);
  for (float s : w().takeAudio()) ASSERT_EQ(s, 0.f);

  // A press and release inside one fixed tick: nothing at all.
  w().queuePress("Fx4", true);
  w().queuePress("Fx4", false);
  w().frame(0.002);
  w().seconds(0.3);
  EXPECT_FALSE(voice("E")->isPlaying());
  EXPECT_FALSE(pad("Fx4")->indicator()->activeSelf());
  for (float s : w().takeAudio()) ASSERT_EQ(s, 0.f);
}

// An fx pad held (by its key or the mouse) when the recordings panel opens and let go while it
// shows: closing the panel resumes the loop that played by itself, not the hold row.
TEST_F(MainScene, AHoldPadLetGoBehindTheRecordingsPanelStaysSilentWhenThePanelCloses) {
  for (const bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "mouse" : "key 7");
    w().press("Beat2");
    w().seconds(0.3);
    if (mouse) {
      w().pointerOn("Fx1", {0, 0}, qv::PointerEvent::Kind::Down);
    } else {
      w().key(qv::Key::Alpha7, true);
      w().frame();
    }
    w().seconds(0.2);
    ASSERT_TRUE(voice("E")->isPlaying());
    w().tap("RecButton_Open");
    w().seconds(0.5);
    ASSERT_TRUE(controller()->panelOpen());
    if (mouse) {
      w().pointerOn("Fx1", {0, 0}, qv::PointerEvent::Kind::Up);
    } else {
      w().key(qv::Key::Alpha7, false);
      w().frame();
    }
    w().seconds(0.2);
    w().tap("RecClose");
    w().seconds(1.5);
    ASSERT_FALSE(controller()->panelOpen());
    EXPECT_TRUE(voice("Beat")->isPlaying());
    EXPECT_FALSE(voice("E")->isPlaying());
    EXPECT_FALSE(pad("Fx1")->indicator()->activeSelf());
    // The row answers the next hold at once.
    w().queuePress("Fx1", true);
    w().frames(2);
    EXPECT_TRUE(voice("E")->isPlaying());
    w().release("Fx1");
    w().frames(2);
    EXPECT_FALSE(voice("E")->isPlaying());
    w().press("Beat2");  // off again for the next round
  }
}

TEST_F(MainScene, ReverseModeFlipsTheCurrentLoopAtOnce) {
  w().press("Perc2");
  w().seconds(0.5);
  w().settings().setInt("rev", 1);
  w().press("Perc2");
  EXPECT_LT(voice("Perc")->pitch(), 0.f);
  EXPECT_TRUE(pad("Perc2")->isReversed());
  int64_t a = voice("Perc")->timeSamples();
  w().seconds(0.2);
  EXPECT_LT(voice("Perc")->timeSamples(), a);  // running backwards
}

TEST_F(MainScene, StopAndGoResumeWhatPlayedInPhaseAndResetSilences) {
  w().press("Beat2");
  w().seconds(0.4);
  w().press("Vox1");
  w().seconds(0.4);
  controller()->AllStop();
  w().seconds(0.5);
  EXPECT_TRUE(playing().empty());
  controller()->AllGo();
  EXPECT_EQ(playing(), (std::vector<std::string>{"Beat", "Vox"}));
  EXPECT_EQ(voice("Vox")->timeSamples(), PresetScr::loop->timeSamples());
  w().frame();
  controller()->AllReset();
  w().frame();
  EXPECT_TRUE(playing().empty());
  EXPECT_EQ(pad("Beat2")->fi, 0);
  EXPECT_TRUE(PresetScr::loop->isPlaying());
  EXPECT_TRUE(PresetScr::pause);
}

TEST_F(MainScene, RandomButtonStartsEachLoopGroupTwoThirdsOfTheTimeNeverTheHoldGroup) {
  w().random().reseed(2024);
  const int trials = 600;
  std::map<std::string, int> starts;
  for (int t = 0; t < trials; ++t) {
    w().tap("RandomButton");
    for (const auto& g : playing()) ++starts[g];
  }
  EXPECT_EQ(starts["E"], 0);
  for (const char* g : kGroups) {
    if (std::string(g) == "E") continue;
    EXPECT_NEAR(static_cast<double>(starts[g]) / trials, 2.0 / 3.0, 0.06) << g;
  }
}

TEST_F(MainScene, PresetArrowsWrapAndThePresetIsStoredForTheNextStart) {
  qv::test::TempDir data;
  open(data.path());
  const int last = manager()->maxPresets - 1;
  w().tap("PrevPreset");
  EXPECT_EQ(manager()->nPreset, last);
  w().tap("NextPreset");
  EXPECT_EQ(manager()->nPreset, 0);
  w().tap("NextPreset");
  EXPECT_EQ(w().settings().getInt("preset"), 1);
  std::string name = manager()->currentPreset->presetName;
  std::string shot = voice("Shot1")->clip()->name();
  open(data.path());
  EXPECT_EQ(manager()->nPreset, 1);
  EXPECT_EQ(manager()->currentPreset->presetName, name);
  EXPECT_EQ(w().find("PresetName")->getComponent<qv::ui::Label>()->text(), name);
  EXPECT_EQ(voice("Shot1")->clip()->name(), shot);
}

TEST_F(MainScene, PresetChangeWhileLoopsPlayStartsARandomChoiceAndGivesOneShotsNewClips) {
  w().random().reseed(11);
  w().seconds(0.5);
  w().press("Beat1");
  w().press("Bass1");
  const qv::Clip* oldShot = voice("Shot3")->clip().get();
  w().tap("NextPreset");
  EXPECT_NE(voice("Shot3")->clip().get(), oldShot);
  EXPECT_EQ(voice("Shot3")->clip().get(), manager()->currentPreset->shots[2].get());
  ASSERT_FALSE(playing().empty());
  for (const auto& g : playing()) {
    const auto& clips = w().find(g)->getComponent<Player>()->ac;
    EXPECT_NE(std::find(clips.begin(), clips.end(), voice(g)->clip()), clips.end()) << g;
  }
}

TEST_F(MainScene, OneShotSpriteFollowsItsSoundAndASecondPressRestartsIt) {
  auto* sprite = w().find("Shot2")->getComponent<qv::ui::Sprite>();
  EXPECT_EQ(sprite->spriteName(), fxB::kOffSprite);
  w().tap("Shot2");
  EXPECT_EQ(sprite->spriteName(), fxB::kOnSprite);
  w().seconds(0.1);
  EXPECT_GT(voice("Shot2")->timeSamples(), 2000);
  w().tap("Shot2");
  EXPECT_EQ(voice("Shot2")->timeSamples(), 0);
  ASSERT_TRUE(w().runUntil([&] { return !voice("Shot2")->isPlaying(); }, 20));
  w().frame();
  EXPECT_EQ(sprite->spriteName(), fxB::kOffSprite);
}

TEST_F(MainScene, KeysPlayPadsAndTheHelpKeyShowsTheLabels) {
  w().key(qv::Key::Q, true);
  w().frame();
  EXPECT_TRUE(voice("Bass")->isPlaying());
  w().key(qv::Key::Q, false);
  w().frame();
  EXPECT_TRUE(voice("Bass")->isPlaying());
  w().key(qv::Key::Alpha8, true);
  w().seconds(0.1);
  EXPECT_TRUE(voice("E")->isPlaying());
  w().key(qv::Key::Alpha8, false);
  w().seconds(0.1);
  EXPECT_FALSE(voice("E")->isPlaying());

  auto* keyLabel = w().find("Bass1")->findChild("key")->getComponent<qv::ui::Label>();
  EXPECT_FLOAT_EQ(keyLabel->alpha(), 0.01f);
  w().key(qv::Key::Tab, true);
  w().frame();
  w().key(qv::Key::Tab, false);
  w().frame();
  EXPECT_EQ(w().settings().getInt("Help"), 1);
  EXPECT_FLOAT_EQ(keyLabel->alpha(), 1.f);
}

}  // namespace
