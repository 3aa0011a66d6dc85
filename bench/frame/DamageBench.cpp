// The main screen's drawn frame at the default window size (540 x 960, SDL's software
// renderer), idle and with three loops playing, drawn whole (damage:0) or only where something
// changed (damage:1), so the four compare in one run. The audio owed by each frame is pulled
// outside the timed part; the time is the frame step, the draw list and the drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/BenchAssets.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Runtime.h"
#include "platform/render/AtlasCatalog.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/storage/Settings.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "scenes/ios/IosScene.h"

namespace {

using namespace qv;

void BM_MainScreenDrawnFrame(benchmark::State& state) {
  const bool playing = state.range(0) != 0, damageOnly = state.range(1) != 0;
  const std::filesystem::path assets = bench::assetsFolder();
  std::filesystem::path data = std::filesystem::temp_directory_path() / "quorvel-damage-bench";
  std::filesystem::remove_all(data);
  Settings settings(Settings::fileIn(data));
  AudioEngine audio;  // offline
  Resources resources(assets);
  render::AtlasCatalog sprites(assets);
  VirtualClock clock;
  {
    Runtime rt(clock);
    rt.services().set<Settings>(&settings);
    rt.services().set<Resources>(&resources);
    rt.services().set<ui::SpriteCatalog>(&sprites);
    bindAudioEngine(rt, audio);
    scenes::registerAppScenes(rt);
    rt.loadSceneNow("ios");
    auto target = render::OffscreenTarget::create(540, 960);
    render::Renderer renderer(target->renderer(), assets);
    rt.input().setScreenSize(540, 960);
    ui::UiRoot* root = rt.service<ui::UiRoot>();
    if (!root) {
      state.SkipWithError("the main scene has no interface root");
      return;
    }
    root->setTextMeasurer(&renderer.textMeasurer());
    std::vector<float> block(256 * 2);
    std::vector<ui::DrawItem> items;
    int updates = 0;
    auto frame = [&] {
      clock.advance(1.0 / 60);
      for (int i = 0; i < 3; ++i) audio.offline()->render(block.data(), 256);
      const auto start = std::chrono::steady_clock::now();
      rt.step();
      items.clear();
      root->collectDrawList(items);
      if (damageOnly) {
        updates += renderer.renderChanges(items) != render::Renderer::FrameUpdate::Unchanged;
      } else {
        renderer.render(items);
        ++updates;
      }
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto tap = [&](const char* name) {
      Object* o = rt.find(name);
      if (!o) return;
      const Vec2 at = root->virtualToScreen(root->worldToVirtual(o->getComponent<ui::Widget>()->worldRect().center()));
      rt.input().pushPointer({PointerEvent::Kind::Down, at});
      frame();
      rt.input().pushPointer({PointerEvent::Kind::Up, at});
      frame();
    };
    for (int i = 0; i < 30; ++i) frame();
    if (playing) {
      for (const char* pad : {"Beat1", "Bass2", "Pad3"}) tap(pad);
    }
    for (int i = 0; i < 30; ++i) frame();
    updates = 0;
    const uint64_t passes = root->layoutPasses();
    for (auto _ : state) state.SetIterationTime(frame());
    state.counters["drawn_share"] = benchmark::Counter(updates, benchmark::Counter::kAvgIterations);
    state.counters["layouts"] =
        benchmark::Counter(static_cast<double>(root->layoutPasses() - passes), benchmark::Counter::kAvgIterations);
    state.counters["items"] = static_cast<double>(items.size());
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_MainScreenDrawnFrame)
    ->ArgNames({"playing", "damage"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
