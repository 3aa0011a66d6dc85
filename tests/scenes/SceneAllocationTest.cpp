// The audio thread allocates and frees nothing while the real main scene is played: pads
// started and switched, hold pads, one-shots, preset changes (every voice re-clipped, the old
// clips freed), stop, go, reset and random, effect parameters written every frame, output
// listeners added and removed, and the whole scene loaded again (every voice destroyed and
// made anew), at every block size the engine takes. AllocationCounter counts every heap call
// on the marked audio thread (malloc, calloc, realloc, aligned allocations, free, new, delete).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/loops/AllAudioRecorder.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EffectKind.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/OutputListener.h"
#include "platform/engine/Object.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"
#include "tests/platform/audio/AllocationCounter.h"

namespace {

using qv::test::AllocationCounter;

class Tap : public qv::OutputListener {
 public:
  void onAudioOutput_rt(const float* interleaved, int frames, int channels) override {
    for (int i = 0; i < frames * channels; ++i) peak = std::max(peak, std::fabs(interleaved[i]));
  }
  float peak = 0.0f;
};

// The effect parameters the main screen's controls write. Where the scene's mixer does not
// expose one, a group with that effect is added under the master and the loop voices are
// spread over them, so every unit runs with signal.
struct Effects {
  struct Param {
    const char* name;
    qv::EffectKind kind;
    const char* unitParam;
    float low, high;
  };
  static constexpr Param kParams[] = {
      {"Cut", qv::EffectKind::LowPass, "cutoff", 200.0f, 12000.0f},
      {"HiCut", qv::EffectKind::HighPass, "cutoff", 50.0f, 5000.0f},
      {"Delay", qv::EffectKind::Echo, "delay", 20.0f, 600.0f},
      {"Rev", qv::EffectKind::Reverb, "reverb", -3000.0f, 0.0f},
      {"Pitch", qv::EffectKind::PitchShift, "pitch", 0.8f, 1.25f},
  };

  void ensure(qv::AudioEngine& engine, qv::test::World& w) {
    qv::Mixer& m = engine.mixer();
    std::vector<int> groups;
    for (const Param& p : kParams) {
      if (m.parameter(p.name).has_value()) continue;
      const std::string group = std::string("test-") + p.name;
      auto g = m.addGroup(group);
      if (g == qv::Mixer::kNoGroup) continue;  // a reload: the group is there already
      m.addEffect(g, p.kind);
      m.exposeParameter(p.name, g, 0, p.unitParam);
      groups.push_back(g);
    }
    if (groups.empty()) return;
    int k = 0;
    for (const char* voice : {"Beat", "Bass", "Lead", "Pads", "E", "Perc", "Vox"})
      if (qv::Object* o = w.find(voice))
        if (auto* s = o->getComponent<qv::AudioSource>()) s->setOutputGroup(groups[size_t(k++) % groups.size()]);
  }

  static void write(qv::AudioEngine& engine, int frame) {
    for (const Param& p : kParams) {
      const float t = float(frame % 90) / 89.0f;
      engine.mixer().setParameter(p.name, p.low + (p.high - p.low) * t);
    }
    // In and out of the pitch shifter's bypass.
    if (frame % 120 >= 100) engine.mixer().setParameter("Pitch", 1.0f);
  }
};

// One frame's worth of play at step `frame` of the script.
void play(qv::test::World& w, qv::AudioEngine& engine, Tap& listener, int frame) {
  auto pad = [&](const std::string& name) {
    if (w.find(name)) w.press(name);
  };
  auto tap = [&](const std::string& name) {
    if (w.find(name)) w.tap(name);
  };
  Effects::write(engine, frame);
  switch (frame % 60) {
    case 0: pad("Beat1"); break;
    case 4: pad("Bass2"); break;
    case 8: pad("Lead3"); break;
    case 12: pad("Pad1"); break;
    case 16: pad("Perc2"); break;
    case 20: pad("Vox1"); break;
    case 24: tap("Shot1"); tap("Shot2"); break;
    case 26: tap("Shot3"); tap("Shot4"); break;
    case 28: w.queuePress("Fx2", true); w.frame(); break;
    case 34: w.queuePress("Fx2", false); w.frame(); break;
    case 36: pad("Beat3"); pad("Bass1"); break;
    case 40: tap(frame % 120 == 40 ? "NextPreset" : "PrevPreset"); break;
    case 44: AllAudioRecorder::instance->AllStop(); break;
    case 46: AllAudioRecorder::instance->AllGo(); break;
    case 50: tap("RandomButton"); break;
    case 54: engine.addOutputListener(&listener); break;
    case 57: engine.removeOutputListener(&listener); break;
    case 58: AllAudioRecorder::instance->AllReset(); break;
    default: w.frame(); break;
  }
  if (frame % 60 == 10) engine.releaseUnreferencedAssets();
}

class MainSceneAudioThread : public ::testing::TestWithParam<int> {};

TEST_P(MainSceneAudioThread, NeverAllocatesOrFrees) {
  qv::test::WorldOptions o;
  o.blockFrames = GetParam();
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World w(o);
  qv::AudioEngine& engine = *w.audio();
  ASSERT_TRUE(w.loadScene("ios"));
  w.frame();
  ASSERT_NE(AllAudioRecorder::instance, nullptr);
  Effects effects;
  effects.ensure(engine, w);
  Tap tap;
  engine.addOutputListener(&tap);
  // One round of everything to settle (the audio thread must not allocate here either, but
  // the main thread's first preset changes fill caches).
  for (int frame = 0; frame < 120; ++frame) play(w, engine, tap, frame);
  w.takeAudio();

  const long before = AllocationCounter::total();
  Tap listener;
  for (int frame = 0; frame < 240; ++frame) {
    if (frame == 150) {
      ASSERT_TRUE(w.loadScene("ios"));  // every voice destroyed, the scene's made anew
      w.frame();
      effects.ensure(engine, w);
    }
    play(w, engine, listener, frame);
  }
  engine.removeOutputListener(&listener);
  const long allocations = AllocationCounter::allocations();
  const long frees = AllocationCounter::frees();
  EXPECT_EQ(AllocationCounter::total() - before, 0) << "all-time counts: " << allocations << " allocations, " << frees
                                                   << " frees on the audio thread";
  engine.removeOutputListener(&tap);
  EXPECT_GT(tap.peak, 0.05f) << "the scene played";
  EXPECT_GT(listener.peak, 0.0f);
  w.takeAudio();
}

INSTANTIATE_TEST_SUITE_P(Blocks, MainSceneAudioThread, ::testing::Values(16, 24, 64, 256, 1024, 4096),
                         [](const auto& info) { return std::to_string(info.param) + "frames"; });

}  // namespace
