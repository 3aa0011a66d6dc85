// The audio thread allocates and frees nothing while the real main scene is played: pads
// started and switched, hold pads, one-shots, preset changes (every voice re-clipped, the old
// clips freed), stop, go, reset and random, effect parameters written every frame, output
// listeners added and removed, piano chords with a stolen note, and the whole scene loaded
// again (every voice destroyed and made anew), at every block size the engine takes. AllocationCounter counts every heap call
// on the marked audio thread (malloc, calloc, realloc, aligned allocations, free, new, delete).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/loops/AllAudioRecorder.h"
#include "app/piano/Piano.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/dsp/EffectKind.h"
#include "platform/audio/EngineMixer.h"
#include "platform/audio/OutputListener.h"
#include "platform/engine/Object.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"
#include "tests/platform/audio/AllocationCounter.h"

using namespace qv::app;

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
    qv::audio::EngineMixer& m = engine.mixer();
    std::vector<int> groups;
    for (const Param& p : kParams) {
      if (m.parameter(p.name).has_value()) continue;
      const std::string group = std::string("test-") + p.name;
      auto g = m.addGroup(group);
      if (g == qv::audio::EngineMixer::kNoGroup) continue;  // a reload: the group is there already
      m.addEffect(g, p.kind);
      EXPECT_TRUE(m.exposeParameter(p.name, g, 0, p.unitParam));
      groups.push_back(g);
    }
    if (groups.empty()) return;
    int k = 0;
    for (const char* voice : {"Beat", "Bass", "Lead", "Pads", "E", "Perc", "Vox"})
      if (qv::Object* o = w.find(voice))
        if (auto* s = o->getComponent<qv::AudioSource>())
          s->setOutputGroup(groups[size_t(k++) % groups.size()]);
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

// The script: what happens at each step of a 60-frame round (one frame each; steps with
// nothing to do just run a frame). Pads that a layout lacks are skipped.
struct Step {
  int at;
  void (*run)(qv::test::World& w, qv::AudioEngine& engine, Tap& listener, int frame);
};

void pad(qv::test::World& w, const std::string& name) {
  if (w.find(name)) w.press(name);
}
void tap(qv::test::World& w, const std::string& name) {
  if (w.find(name)) w.tap(name);
}

const Step kRound[] = {
    {0, [](auto& w, auto&, auto&, int) { pad(w, "Beat1"); }},
    {4, [](auto& w, auto&, auto&, int) { pad(w, "Bass2"); }},
    {8, [](auto& w, auto&, auto&, int) { pad(w, "Lead3"); }},
    {12, [](auto& w, auto&, auto&, int) { pad(w, "Pad1"); }},
    {16, [](auto& w, auto&, auto&, int) { pad(w, "Perc2"); }},
    {20, [](auto& w, auto&, auto&, int) { pad(w, "Vox1"); }},
    {24,
     [](auto& w, auto&, auto&, int) {
       tap(w, "Shot1");
       tap(w, "Shot2");
     }},
    {26,
     [](auto& w, auto&, auto&, int) {
       tap(w, "Shot3");
       tap(w, "Shot4");
     }},
    {28,
     [](auto& w, auto&, auto&, int) {
       w.queuePress("Fx2", true);
       w.frame();
     }},
    {34,
     [](auto& w, auto&, auto&, int) {
       w.queuePress("Fx2", false);
       w.frame();
     }},
    {30,
     [](auto& w, auto&, auto&, int) {
       // Seventeen piano notes in one frame: sixteen voices and one steal.
       if (auto* keys = w.find("Piano") ? w.find("Piano")->template getComponent<piano::Piano>() : nullptr)
         for (int n = 0; n < 17; ++n) keys->midiNote(40 + 2 * n, 100, true);
       w.frame();
     }},
    {32,
     [](auto& w, auto&, auto&, int) {
       if (auto* keys = w.find("Piano") ? w.find("Piano")->template getComponent<piano::Piano>() : nullptr)
         for (int n = 0; n < 17; ++n) keys->midiNote(40 + 2 * n, 0, false);
       w.frame();
     }},
    {36,
     [](auto& w, auto&, auto&, int) {
       pad(w, "Beat3");
       pad(w, "Bass1");
     }},
    {40, [](auto& w, auto&, auto&, int f) { tap(w, f % 120 == 40 ? "NextPreset" : "PrevPreset"); }},
    {44,
     [](auto& w, auto&, auto&, int) {
       AllAudioRecorder::instance->AllStop();
       w.frame();
     }},
    {46,
     [](auto& w, auto&, auto&, int) {
       AllAudioRecorder::instance->AllGo();
       w.frame();
     }},
    {50, [](auto& w, auto&, auto&, int) { tap(w, "RandomButton"); }},
    {54,
     [](auto& w, auto& e, auto& l, int) {
       EXPECT_TRUE(e.addOutputListener(&l));
       w.frame();
     }},
    {57,
     [](auto& w, auto& e, auto& l, int) {
       e.removeOutputListener(&l);
       w.frame();
     }},
    {58,
     [](auto& w, auto&, auto&, int) {
       AllAudioRecorder::instance->AllReset();
       w.frame();
     }},
};

// One step of the script, with the effect parameters written first.
void play(qv::test::World& w, qv::AudioEngine& engine, Tap& listener, int frame) {
  Effects::write(engine, frame);
  if (frame % 60 == 10) engine.releaseUnreferencedAssets();
  for (const Step& step : kRound) {
    if (step.at == frame % 60) return step.run(w, engine, listener, frame);
  }
  w.frame();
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
  EXPECT_TRUE(engine.addOutputListener(&tap));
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
  EXPECT_EQ(AllocationCounter::total() - before, 0)
      << "all-time counts: " << allocations << " allocations, " << frees << " frees on the audio thread";
  engine.removeOutputListener(&tap);
  EXPECT_GT(tap.peak, 0.05f) << "the scene played";
  EXPECT_GT(listener.peak, 0.0f);
  w.takeAudio();
}

INSTANTIATE_TEST_SUITE_P(Blocks, MainSceneAudioThread, ::testing::Values(16, 24, 64, 256, 1024, 4096),
                         [](const auto& info) { return std::to_string(info.param) + "frames"; });

}  // namespace
