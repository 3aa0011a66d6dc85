// End-to-end frames of the interface: layout, draw list and drawing with SDL's software
// renderer at the default window size (540 x 960), for a synthetic screen of 600 widgets and for
// the real main scene with the built-in sound library and sprite atlas; and the main scene's
// frame step alone, as a headless render runs it. The drawn frames take an argument: 1 draws the
// bakes with the span blitter, 0 with SDL's alpha blit, so the two compare in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchAssets.h"
#include "bench/BenchMainScene.h"
#include "bench/ui/SampleScreen.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRoot.h"

namespace {

using namespace qv;

std::filesystem::path assets() { return qv::bench::assetsFolder(); }

// One frame as the window draws it: lay out, collect, draw.
void drawFrame(ui::UiRoot& root, render::Renderer& renderer, std::vector<ui::DrawItem>& items) {
  items.clear();
  root.collectDrawList(items);
  renderer.render(items);
}

void BM_LayoutAndDraw600Software540x960(benchmark::State& state) {
  bench::Screen screen(300);
  auto target = render::OffscreenTarget::create(540, 960);
  render::Renderer renderer(target->renderer(), assets());
  renderer.setSpanBlitting(state.range(0) != 0);
  screen.root->setTextMeasurer(&renderer.textMeasurer());
  std::vector<ui::DrawItem> items;
  drawFrame(*screen.root, renderer, items);  // fonts and textures are made on first use
  for (auto _ : state) drawFrame(*screen.root, renderer, items);
  state.counters["widgets"] = static_cast<double>(screen.widgets);
  state.counters["budget_ms"] = 4;
}
BENCHMARK(BM_LayoutAndDraw600Software540x960)->ArgName("spans")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The main scene's frame without drawing (the headless step: input stage with its layout,
// frame hooks, audio frame) when draw is false, or with the draw list and drawing too. With
// `playing`, three loops play: the audio owed by each frame is pulled outside the timed part, so
// the meter, the progress fills and the lit pads move as they do on a device.
void mainScreen(benchmark::State& state, bool draw, bool playing) {
  bench::BenchMainScene s("quorvel-frame-bench", 3, true);
  render::Renderer& renderer = *s.renderer;
  if (draw) renderer.setSpanBlitting(state.range(0) != 0);
  ui::UiRoot* root = s.root();
  if (!root) {
    state.SkipWithError("the main scene has no interface root");
    return;
  }
  if (playing) {
    for (const char* pad : {"Beat1", "Bass2", "Pad3"}) s.tap(pad, true);
    for (int i = 0; i < 30; ++i) s.frame(true);
  }
  std::vector<ui::DrawItem> items;
  const uint64_t passesBefore = root->layoutPasses();
  for (auto _ : state) {
    double seconds = s.frame(playing);
    if (draw) {
      const auto start = std::chrono::steady_clock::now();
      drawFrame(*root, renderer, items);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetIterationTime(seconds);
  }
  state.counters["items"] = static_cast<double>(items.size());
  // Whole layout passes per frame: 0 while nothing on the screen moves, or only parts of it.
  state.counters["layouts"] = benchmark::Counter(static_cast<double>(root->layoutPasses() - passesBefore),
                                                 benchmark::Counter::kAvgIterations);
}
void BM_MainScreenFrameSoftware540x960(benchmark::State& state) { mainScreen(state, true, false); }
BENCHMARK(BM_MainScreenFrameSoftware540x960)
    ->ArgName("spans")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
void BM_MainScreenStepHeadless(benchmark::State& state) { mainScreen(state, false, state.range(0) != 0); }
BENCHMARK(BM_MainScreenStepHeadless)->ArgName("playing")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
