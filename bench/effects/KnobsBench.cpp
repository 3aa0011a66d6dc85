// The knobs on the real main scene, main thread only: one turn of a pad knob (a drag event:
// a stored-settings write and the voice's change) and a tools button's mode switch (all 42
// pad knobs reload, store and apply their value). Both happen inside a frame, which has
// 16 ms; the stored settings are the real SQLite file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/effects/FillAmounter.h"
#include "app/effects/PanelSwitcher.h"
#include "bench/BenchAssets.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/resources/Resources.h"
#include "platform/storage/Settings.h"
#include "scenes/ios/IosScene.h"

namespace {

using namespace qv;

struct Scene {
  Scene()
      : data(std::filesystem::temp_directory_path() / "quorvel-knobs-bench"),
        settings((std::filesystem::remove_all(data), Settings::fileIn(data))),
        resources(bench::assetsFolder()),
        rt(clock) {
    rt.services().set<Settings>(&settings);
    rt.services().set<Resources>(&resources);
    bindAudioEngine(rt, audio);
    scenes::registerAppScenes(rt);
    rt.loadSceneNow("ios");
    for (int i = 0; i < 3; ++i) {
      clock.advance(1.0 / 60);
      rt.step();
    }
  }
  std::filesystem::path data;
  Settings settings;
  AudioEngine audio;  // offline
  Resources resources;
  VirtualClock clock;
  Runtime rt;
};

void BM_PadKnobTurn(benchmark::State& state) {
  Scene s;
  auto* knob = s.rt.find("KnobBeat1")->getComponent<FillAmounter>();
  float dy = 1;
  for (auto _ : state) {
    knob->onDrag({0, dy});
    dy = knob->value() >= 1 ? -1.0f : (knob->value() <= 0 ? 1.0f : dy);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PadKnobTurn)->Unit(benchmark::kMicrosecond);

void BM_ToolsModeSwitch(benchmark::State& state) {
  Scene s;
  auto* volume = s.rt.find("VolumeButton")->getComponent<PanelSwitcher>();
  auto* pan = s.rt.find("PanButton")->getComponent<PanelSwitcher>();
  bool which = false;
  for (auto _ : state) {
    (which ? volume : pan)->clicked();  // each opens its view, closing the other
    which = !which;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToolsModeSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
