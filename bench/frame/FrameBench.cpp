// End-to-end frames of the interface: layout, draw list and drawing with SDL's software
// renderer at the default window size (540 x 960), for a synthetic screen of 600 widgets and for
// the real main scene with the built-in sound library and sprite atlas; and the main scene's
// frame step alone, as a headless render runs it. The drawn frames take an argument: 1 draws the
// bakes with the span blitter, 0 with SDL's alpha blit, so the two compare in one run.
#include <benchmark/benchmark.h>

#include "bench/BenchAssets.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "bench/ui/SampleScreen.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OfflineDevice.h"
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
  std::filesystem::path data = std::filesystem::temp_directory_path() / "quorvel-frame-bench";
  std::filesystem::remove_all(data);
  Settings settings(Settings::fileIn(data));
  AudioEngine audio;  // offline
  Resources resources(assets());
  render::AtlasCatalog sprites(assets());
  VirtualClock clock;
  {
    Runtime rt(clock);
    rt.services().set<Settings>(&settings);
    rt.services().set<Resources>(&resources);
    rt.services().set<ui::SpriteCatalog>(&sprites);
    bindAudioEngine(rt, audio);
    scenes::registerAppScenes(rt);
    rt.loadSceneNow("ios");
    if (playing) rt.input().setScreenSize(540, 960);
    std::vector<float> block(256 * 2);
    auto frame = [&] {
      clock.advance(1.0 / 60);
      if (playing) {
        for (int i = 0; i < 3; ++i) audio.offline()->render(block.data(), 256);
      }
      const auto start = std::chrono::steady_clock::now();
      rt.step();
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 3; ++i) frame();
    auto target = render::OffscreenTarget::create(540, 960);
    render::Renderer renderer(target->renderer(), assets());
    if (draw) renderer.setSpanBlitting(state.range(0) != 0);
    ui::UiRoot* root = rt.service<ui::UiRoot>();
    if (!root) {
      state.SkipWithError("the main scene has no interface root");
      return;
    }
    root->setTextMeasurer(&renderer.textMeasurer());
    if (playing) {
      for (const char* pad : {"Beat1", "Bass2", "Pad3"}) {
        Object* o = rt.find(pad);
        if (!o) continue;
        const Vec2 at =
            root->virtualToScreen(root->worldToVirtual(o->getComponent<ui::Widget>()->worldRect().center()));
        rt.input().pushPointer({PointerEvent::Kind::Down, at});
        frame();
        rt.input().pushPointer({PointerEvent::Kind::Up, at});
        frame();
      }
      for (int i = 0; i < 30; ++i) frame();
    }
    std::vector<ui::DrawItem> items;
    const uint64_t passesBefore = root->layoutPasses();
    for (auto _ : state) {
      double seconds = frame();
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
  std::filesystem::remove_all(data);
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
