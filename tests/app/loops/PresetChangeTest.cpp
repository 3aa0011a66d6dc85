// Preset changes while loops play: the decode runs on worker threads over several frames while
// the old mix plays on, the new mix starts on the first frame of its loops with its attack even
// when the device renders during the switching frame, the neighbours are decoded ahead so the
// arrows switch at once when memory allows (otherwise their files are read ahead), a quantized
// change whose decode misses its bar lands on a later bar with the old mix sounding until then,
// and a seed repeats the random start. On the real main scene also:
// STOP then one press plays, and the hold pads' handover on their keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "app/loops/AllAudioRecorder.h"
#include "app/loops/LaunchQuantize.h"
#include "app/loops/Preset.h"
#include "app/effects/Mixer.h"
#include "app/loops/PresetDecoder.h"
#include "platform/audio/AudioEngine.h"
#include "platform/engine/Key.h"
#include "platform/engine/Object.h"
#include "scenes/ios/IosScene.h"
#include "tests/app/loops/LoopFixture.h"
#include "tests/harness/TempDir.h"

using namespace qv::app;

using loops_test::FixtureOptions;
using loops_test::LoopFixture;

namespace {

// Holds the decoding workers at their first file until opened, and notes the threads that
// decoded, so a test can step frames while a decode is known to be under way. It must outlive
// the decoders it makes, and be opened before they are destroyed (their workers finish the
// file in hand).
class DecodeGate {
 public:
  std::unique_ptr<PresetDecoder> decoder() {
    return std::make_unique<PresetDecoder>([this](const std::string& path, qv::DecodeBudget& budget) {
      {
        std::unique_lock lock(mutex_);
        threads_.insert(std::this_thread::get_id());
        ++calls_;
        arrived_.notify_all();
        opened_.wait(lock, [this] { return open_; });
      }
      return Preset::decodeFile(path, budget);
    });
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  // Until a worker holds a file at the gate.
  void waitForAFile() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return calls_ > 0; });
  }
  bool decodedOn(std::thread::id id) {
    std::lock_guard lock(mutex_);
    return threads_.contains(id);
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  std::condition_variable arrived_;
  bool open_ = false;
  int calls_ = 0;
  std::set<std::thread::id> threads_;
};

// A stereo 16-bit WAV: silence for `attack` frames, then a decaying spike in the left channel;
// the right channel stays silent.
void writeKick(const std::filesystem::path& file, int frames, int attack) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + static_cast<uint32_t>(frames) * 4);
  out.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(2), u32(44100), u32(44100 * 4), u16(4), u16(16);
  out.write("data", 4);
  u32(static_cast<uint32_t>(frames) * 4);
  for (int i = 0; i < frames; ++i) {
    int v = i < attack ? 0 : static_cast<int>(28000.0 * std::exp(-(i - attack) / 400.0));
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    u16(0);
  }
}

constexpr int kKickFrames = 22050, kAttack = 64;

// Fixture options whose assets folder (`assets`) holds "Audio/kick.wav", the kick above.
FixtureOptions kickAssets(const qv::test::TempDir& assets) {
  std::filesystem::create_directories(assets.path() / "Audio");
  writeKick(assets.path() / "Audio" / "kick.wav", kKickFrames, kAttack);
  FixtureOptions o;
  o.world.assets = assets.path();
  return o;
}

// The fixture's second preset, made to read its clips from files: every loop is the kick.
void fileBackedSecondPreset(LoopFixture& f) {
  Preset* p = f.manager->presetAt(1);
  for (int g = 0; g < Preset::kGroups; ++g) {
    p->clips(g).clear();
    p->clipFiles[static_cast<size_t>(g)].assign(loops_test::kPadsPerGroup, "Audio/kick.wav");
  }
  p->shots.clear();
  p->shotFiles = {"Audio/kick.wav", "Audio/kick.wav"};
}

TEST(PresetChange, DecodesOverFramesWhileTheMixPlaysThenStartsTheNewMixOnItsFirstFrameWithItsAttack) {
  qv::test::TempDir assets;
  FixtureOptions o = kickAssets(assets);
  o.world.limiter = false;  // the sum of three kicks is compared sample for sample
  DecodeGate gate;
  LoopFixture f(o);
  struct OpenAtExit {
    DecodeGate& gate;
    ~OpenAtExit() { gate.open(); }
  } openAtExit{gate};
  auto& w = f.world();
  f.manager->waitForDecodes = false;  // as in the window
  f.manager->setDecoder(gate.decoder());
  fileBackedSecondPreset(f);
  Preset* before = f.manager->currentPreset;

  w.seconds(0.5);
  w.press("Beat1");
  w.press("Bass2");
  f.manager->Next();
  for (int i = 0; i < 30; ++i) {
    w.frame();
    ASSERT_EQ(f.manager->currentPreset, before) << "frame " << i;
  }
  // The old mix played on through those frames, and the decode waits on a worker.
  EXPECT_EQ(f.manager->pendingPreset(), 1);
  EXPECT_EQ(f.playingGroups(), (std::vector<std::string>{"Beat", "Bass"}));
  EXPECT_EQ(f.voice("Beat")->clip()->name(), "beat1");
  gate.waitForAFile();
  EXPECT_FALSE(gate.decodedOn(std::this_thread::get_id()));

  gate.open();
  f.manager->decoder().waitIdle();
  // The switching frame is long, and the device renders 20 blocks inside it before the
  // frame's changes reach it, as a real device does while the main thread works.
  w.takeAudio();
  w.setBlocksInsideFrame(20);
  w.frame(0.25);
  w.setBlocksInsideFrame(0);
  ASSERT_EQ(f.manager->currentPreset, f.manager->presetAt(1));
  std::vector<std::string> playing = f.playingGroups();
  ASSERT_FALSE(playing.empty()) << "the seeded random start picked no group";
  for (const auto& g : playing) EXPECT_EQ(f.voice(g)->clip()->name(), "kick") << g;
  w.seconds(0.2);
  std::vector<float> out = w.takeAudio();

  // The old loops are mono (both channels alike) and the kick is in the left channel only, so
  // left minus right is the new mix alone, old fade-out tails and all.
  const int64_t start = 20 * 256;  // the first block after the switching frame's changes
  ASSERT_GT(static_cast<int64_t>(out.size()) / 2, start + 4000);
  auto newMix = [&](int64_t n) {
    return out[static_cast<size_t>(2 * n)] - out[static_cast<size_t>(2 * n + 1)];
  };
  for (int64_t n = 0; n < start; ++n)
    ASSERT_NEAR(newMix(n), 0.f, 1e-6f) << "frame " << n << " before the switch";
  const float kick = 28000.f / 32768.f;
  const float count = static_cast<float>(playing.size());
  for (int64_t n = 0; n < 4000; ++n) {
    const int sample = n < kAttack ? 0 : static_cast<int>(28000.0 * std::exp(-(n - kAttack) / 400.0));
    const float expected = count * static_cast<float>(sample) / 32768.f;
    ASSERT_NEAR(newMix(start + n), expected, 2e-4f) << "frame " << n << " of the new loops";
  }
  EXPECT_NEAR(newMix(start + kAttack), count * kick, 1e-3f);  // the attack, whole
}

// With launch quantize on, the decode is still held when the bar line comes: the old mix plays
// on through it, and the new one starts on the first bar line after the decode, its first
// frame exactly on the line.
TEST(PresetChange, AQuantizedChangeDecodedTooLateForItsBarStartsOnTheNextOneWithTheOldMixPlayingOn) {
  qv::test::TempDir assets;
  FixtureOptions o = kickAssets(assets);
  o.world.limiter = false;
  DecodeGate gate;
  LoopFixture f(o);
  struct OpenAtExit {
    DecodeGate& gate;
    ~OpenAtExit() { gate.open(); }
  } openAtExit{gate};
  auto& w = f.world();
  qv::AudioEngine& engine = *w.audio();
  f.manager->waitForDecodes = false;
  f.manager->setDecoder(gate.decoder());
  fileBackedSecondPreset(f);
  LaunchQuantize::instance->setMode(LaunchQuantize::kBar);
  w.press("Beat1");
  w.press("Bass2");
  w.seconds(0.3);
  Preset* before = f.manager->currentPreset;

  f.manager->Next();
  const uint64_t missed = LaunchQuantize::instance->nextFrame(LaunchQuantize::Grid::Bar);
  ASSERT_GT(missed, engine.clock());
  w.takeAudio();
  const int64_t base = w.framesRendered();
  ASSERT_TRUE(w.runUntil([&] { return engine.clock() > missed + 4000; }, 2.0));
  EXPECT_EQ(f.manager->currentPreset, before);
  EXPECT_EQ(f.manager->pendingPreset(), 1);
  EXPECT_EQ(f.playingGroups(), (std::vector<std::string>{"Beat", "Bass"}));
  EXPECT_EQ(f.voice("Beat")->clip()->name(), "beat1");

  gate.open();
  f.manager->decoder().waitIdle();
  w.frame();
  const uint64_t bar = LaunchQuantize::instance->nextFrame(LaunchQuantize::Grid::Bar);
  ASSERT_GT(bar, missed);
  ASSERT_TRUE(w.runUntil([&] { return engine.clock() > bar + 2000; }, 2.0));
  ASSERT_EQ(f.manager->currentPreset, f.manager->presetAt(1));
  EXPECT_EQ(uint64_t(f.master()->timeSamples()), engine.clock() - bar);
  std::vector<std::string> playing = f.playingGroups();
  ASSERT_FALSE(playing.empty()) << "the seeded random start picked no group";

  // The old loops are mono ramps, the kick is in the left channel only: left minus right is
  // the new mix, left plus right holds the old one.
  std::vector<float> out = w.takeAudio();
  auto at = [&](uint64_t frame, int channel) { return out[size_t(2 * (int64_t(frame) - base) + channel)]; };
  ASSERT_GT(int64_t(out.size()) / 2, int64_t(bar) - base + 2000);
  double oldEnergy = 0;
  for (uint64_t n = missed; n < missed + 2000; ++n) oldEnergy += double(at(n, 1)) * at(n, 1);
  EXPECT_GT(oldEnergy, 1.0) << "the old mix fell silent at the bar the decode missed";
  for (uint64_t n = missed; n < bar + kAttack; ++n)
    ASSERT_NEAR(at(n, 0) - at(n, 1), 0.f, 1e-6f) << "frame " << n << " before the new mix's bar";
  const float kick = 28000.f / 32768.f;
  EXPECT_NEAR(at(bar + kAttack, 0) - at(bar + kAttack, 1), float(playing.size()) * kick, 1e-3f);
}

class MainSceneLoops : public ::testing::Test {
 protected:
  void open(uint32_t seed) {
    qv::test::WorldOptions o;
    o.registerScenes = qv::scenes::registerAppScenes;
    o.seed = seed;
    world_ = std::make_unique<qv::test::World>(o);
    ASSERT_TRUE(w().loadScene("ios"));
    w().frame();
    ASSERT_NE(manager(), nullptr);
    ASSERT_GT(manager()->maxPresets, 2) << "the sound library's manifest is missing from " << w().assets();
    // Without the mix's faint room tail a stopped mix is exact silence.
    w().find("Main Camera")->getComponent<::Mixer>()->Room(-10000);
  }
  void TearDown() override { gate.open(); }
  qv::test::World& w() { return *world_; }
  PresetScr* manager() { return w().runtime().findComponent<PresetScr>(); }
  qv::AudioSource* voice(const std::string& name) { return w().find(name)->getComponent<qv::AudioSource>(); }
  // Each playing group with its clip, in group order.
  std::vector<std::string> mix() {
    std::vector<std::string> out;
    for (const char* g : {"Beat", "Bass", "Lead", "Pads", "E", "Perc", "Vox"}) {
      if (voice(g)->isPlaying()) out.push_back(std::string(g) + ":" + voice(g)->clip()->name());
    }
    return out;
  }

  DecodeGate gate;  // before the world, which it outlives
  std::unique_ptr<qv::test::World> world_;
};

TEST_F(MainSceneLoops, TheWindowStaysLiveThroughAChangeAndTheNeighboursSwitchAtOnce) {
  open(1);
  manager()->waitForDecodes = false;
  manager()->aheadBudgetBytes = size_t(512) << 20;  // room for both neighbours on any machine
  manager()->setDecoder(gate.decoder());
  w().seconds(0.5);
  w().press("Beat1");
  w().press("Bass1");
  Preset* first = manager()->currentPreset;
  const qv::Clip* beat = voice("Beat")->clip().get();
  w().tap("NextPreset");
  for (int i = 0; i < 20; ++i) {
    w().frame();
    ASSERT_EQ(manager()->currentPreset, first);
  }
  EXPECT_EQ(voice("Beat")->clip().get(), beat);
  EXPECT_TRUE(voice("Beat")->isPlaying());
  EXPECT_TRUE(voice("Bass")->isPlaying());

  gate.open();
  manager()->decoder().waitIdle();
  w().frame();
  Preset* second = manager()->currentPreset;
  EXPECT_EQ(second, manager()->presetAt(1));
  EXPECT_EQ(manager()->pendingPreset(), -1);
  EXPECT_EQ(w().settings().getInt("preset"), 1);
  for (const char* g : {"Beat", "Bass", "Lead", "Pads", "Perc", "Vox"}) {
    if (!voice(g)->isPlaying()) continue;
    const auto& clips = w().find(g)->getComponent<Player>()->ac;
    EXPECT_NE(std::find(clips.begin(), clips.end(), voice(g)->clip()), clips.end()) << g;
  }

  // Both neighbours are decoded ahead (the one just left is kept): the arrows switch inside
  // the call, without a frame.
  manager()->decoder().waitIdle();
  w().frame();
  manager()->Next();
  EXPECT_EQ(manager()->currentPreset, manager()->presetAt(2));
  manager()->Prev();
  EXPECT_EQ(manager()->currentPreset, second);
  manager()->decoder().waitIdle();  // the first preset was let go while the third played
  w().frame();
  manager()->Prev();
  EXPECT_EQ(manager()->currentPreset, first);
  EXPECT_FALSE(gate.decodedOn(std::this_thread::get_id()));
}

// With no memory to spare (the default) nothing is held ahead: the change then decodes over
// frames, and the presets beside the new one are let go, the one just left included.
TEST_F(MainSceneLoops, WithoutMemoryBudgetNoPresetIsDecodedAhead) {
  open(1);
  manager()->aheadBudgetBytes = 0;
  manager()->waitForDecodes = false;
  manager()->decoder().waitIdle();
  w().frame();
  EXPECT_EQ(manager()->presetAt(1)->decodedBytes(), 0u);
  // The neighbours' files are read ahead instead.
  EXPECT_GT(manager()->decoder().filesReadAhead(), 0);
  Preset* first = manager()->currentPreset;
  manager()->Next();
  manager()->decoder().waitIdle();
  w().frame();
  EXPECT_EQ(manager()->currentPreset, manager()->presetAt(1));
  w().frame();
  EXPECT_EQ(manager()->decoder().pending(), 0);
  EXPECT_EQ(first->decodedBytes(), 0u);
  EXPECT_EQ(manager()->presetAt(2)->decodedBytes(), 0u);
  EXPECT_GT(manager()->currentPreset->decodedBytes(), 0u);
}

TEST_F(MainSceneLoops, TheSameSeedGivesTheSameRandomStarts) {
  auto run = [&](uint32_t seed) {
    open(seed);
    w().seconds(0.5);
    w().press("Beat1");
    std::vector<std::vector<std::string>> mixes;
    for (int i = 0; i < 3; ++i) {
      w().tap("NextPreset");
      mixes.push_back(mix());
      w().tap("RandomButton");
      mixes.push_back(mix());
    }
    return mixes;
  };
  auto once = run(77);
  EXPECT_EQ(run(77), once);
  size_t played = 0;
  for (const auto& m : once) played += m.size();
  EXPECT_GT(played, 0u);
}

float peakOf(const std::vector<float>& audio) {
  float peak = 0;
  for (float x : audio) peak = std::max(peak, std::fabs(x));
  return peak;
}

TEST_F(MainSceneLoops, AfterStopOnePressOnThePadThatPlayedStartsItAgain) {
  open(1);
  w().press("Lead2");
  w().seconds(0.3);
  w().tap("LoopReset");
  w().frame();
  ASSERT_FALSE(voice("Lead")->isPlaying());
  w().takeAudio();
  w().seconds(0.2);
  EXPECT_EQ(peakOf(w().takeAudio()), 0.f);
  w().press("Lead2");
  EXPECT_TRUE(voice("Lead")->isPlaying());
  w().seconds(0.3);
  EXPECT_GT(peakOf(w().takeAudio()), 0.01f);
}

// Keys 7 and 8 are the first two hold pads (group "E"): holding 7, pressing 8 and letting 7
// go leaves 8 sounding, also when the release and the press fall in one frame.
TEST_F(MainSceneLoops, HoldPadKeysHandTheRowOver) {
  for (bool oneFrame : {false, true}) {
    SCOPED_TRACE(oneFrame ? "release and press in one frame" : "press, then release");
    open(1);
    const qv::Clip* fx2 = w().find("E")->getComponent<Player>()->ac[1].get();
    w().key(qv::Key::Alpha7, true);
    w().frames(3);
    ASSERT_TRUE(voice("E")->isPlaying());
    if (oneFrame) {
      w().key(qv::Key::Alpha7, false);
      w().key(qv::Key::Alpha8, true);
      w().frames(3);
    } else {
      w().key(qv::Key::Alpha8, true);
      w().frames(3);
      w().key(qv::Key::Alpha7, false);
      w().frames(3);
    }
    EXPECT_TRUE(voice("E")->isPlaying());
    EXPECT_EQ(voice("E")->clip().get(), fx2);
    w().takeAudio();
    w().seconds(0.3);
    EXPECT_GT(peakOf(w().takeAudio()), 0.01f);
    w().key(qv::Key::Alpha8, false);
    w().frames(3);
    EXPECT_FALSE(voice("E")->isPlaying());
    w().seconds(0.05);
    w().takeAudio();
    w().seconds(0.2);
    EXPECT_EQ(peakOf(w().takeAudio()), 0.f);
  }
}

}  // namespace
