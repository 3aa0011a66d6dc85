// The main screen's drawn frame (SDL's software renderer) at the default window size (window:0,
// 540 x 960, portrait) and at two landscape windows (window:1, 1920 x 1080; window:2,
// 2560 x 1440), idle and with three loops playing, drawn whole (damage:0) or only where
// something changed (damage:1), so all of them compare in one run. The audio owed by each frame is pulled
// outside the timed part; the time is the frame step, the draw list and the drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchAssets.h"
#include "bench/BenchMainScene.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRoot.h"

namespace {

using namespace qv;

void BM_MainScreenDrawnFrame(benchmark::State& state) {
  const bool playing = state.range(0) != 0, damageOnly = state.range(1) != 0;
  static constexpr int kSizes[3][2] = {{540, 960}, {1920, 1080}, {2560, 1440}};
  const int* size = kSizes[state.range(2)];
  bench::BenchMainScene s("quorvel-damage-bench", 0, true, size[0], size[1]);
  render::Renderer& renderer = *s.renderer;
  ui::UiRoot* root = s.root();
  if (!root) {
    state.SkipWithError("the main scene has no interface root");
    return;
  }
  std::vector<ui::DrawItem> items;
  int64_t updates = 0;
  auto frame = [&] {
    double seconds = s.frame(true);
    const auto start = std::chrono::steady_clock::now();
    items.clear();
    root->collectDrawList(items);
    renderer.setVirtualSize(root->virtualWidth(), root->virtualHeight());
    if (damageOnly) {
      updates += renderer.renderChanges(items) != render::Renderer::FrameUpdate::Unchanged;
    } else {
      renderer.render(items);
      ++updates;
    }
    return seconds + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (int i = 0; i < 30; ++i) frame();
  if (playing) {
    for (const char* pad : {"Beat1", "Bass2", "Pad3"}) s.tap(pad, true);
  }
  for (int i = 0; i < 30; ++i) frame();
  updates = 0;
  const uint64_t passes = root->layoutPasses();
  for (auto _ : state) state.SetIterationTime(frame());
  state.counters["drawn_share"] = benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kAvgIterations);
  state.counters["layouts"] =
      benchmark::Counter(static_cast<double>(root->layoutPasses() - passes), benchmark::Counter::kAvgIterations);
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["pixels"] = static_cast<double>(size[0]) * size[1];
}
BENCHMARK(BM_MainScreenDrawnFrame)
    ->ArgNames({"playing", "damage", "window"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
