// Drawing a screenful of widgets with SDL's software renderer at the default window size
// (540 x 960): 600 draw items a frame, the mix a busy screen has (sliced panels, pad and icon
// sprites, labels, radial fills, plain rects), one label changing every frame. Reports
// ms_per_frame; the budget is 4 ms. Argument 1 draws the bakes with the span blitter, 0 with
// SDL's alpha blit, so the two compare in one run.
#include <benchmark/benchmark.h>

#include "bench/BenchAssets.h"

#include <algorithm>
#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpanBlitter.h"

namespace {

using qv::Color;
using qv::ui::DrawItem;
using qv::ui::DrawKind;

std::filesystem::path assets() { return qv::bench::assetsFolder(); }

DrawItem quad(DrawKind kind, float x, float y, float w, float h, Color c) {
  DrawItem item;
  item.kind = kind;
  item.corners[0] = {x, y};
  item.corners[1] = {x + w, y};
  item.corners[2] = {x + w, y + h};
  item.corners[3] = {x, y + h};
  item.color = c;
  return item;
}

// 150 cells of 108 x 128 virtual pixels, four items each.
std::vector<DrawItem> screenOfWidgets() {
  static const char* icons[] = {"icon-beat", "icon-bass", "icon-lead", "icon-pad",
                                "icon-fx",   "icon-perc", "icon-vox"};
  std::vector<DrawItem> items;
  for (int cell = 0; cell < 150; ++cell) {
    const float x = static_cast<float>(cell % 10) * 108, y = static_cast<float>(cell / 10) * 128;
    auto panel = quad(DrawKind::Sprite, x + 4, y + 4, 100, 120, Color::hex(0x232838));
    panel.sprite = "rounded";
    panel.spriteType = qv::ui::SpriteType::Sliced;
    items.push_back(panel);
    if (cell % 3 == 0) {
      auto knob = quad(DrawKind::Sprite, x + 14, y + 10, 80, 80, Color::white());
      knob.sprite = "knob no spin ";
      knob.spriteType = qv::ui::SpriteType::Filled;
      knob.fillAmount = static_cast<float>(cell % 10) / 10.f;
      items.push_back(knob);
    } else if (cell % 3 == 1) {
      auto pad = quad(DrawKind::Sprite, x + 14, y + 10, 80, 80, Color::white());
      pad.sprite = cell % 2 ? "Oneshot pad on@2x" : "Oneshot pad@2x";
      items.push_back(pad);
    } else {
      items.push_back(quad(DrawKind::Rect, x + 14, y + 30, 80, 40, Color{0.2f, 0.9f, 0.8f, 0.5f}));
    }
    auto icon = quad(DrawKind::Sprite, x + 38, y + 34, 32, 32, Color::hex(0xE8ECF5));
    icon.sprite = icons[cell % 7];
    items.push_back(icon);
    auto label = quad(DrawKind::Label, x + 4, y + 92, 100, 30, Color::hex(0xC8CEDC));
    label.text = "Pad " + std::to_string(cell + 1);
    label.fontSize = 24;
    items.push_back(label);
  }
  return items;
}

void BM_Draw600WidgetsSoftware540x960(benchmark::State& state) {
  auto target = qv::render::OffscreenTarget::create(540, 960);
  if (!target) {
    state.SkipWithError("no software renderer");
    return;
  }
  qv::render::Renderer renderer(target->renderer(), assets());
  renderer.setSpanBlitting(state.range(0) != 0);
  auto items = screenOfWidgets();
  DrawItem& clock = items.back();  // a read-out that changes every frame
  int frame = 0;
  renderer.render(items);  // loads the atlas and the fonts once, as the app's first frame does
  target->flush();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    clock.text = std::to_string(frame++ % 1000);
    renderer.render(items);
    target->flush();
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["ms_per_frame"] = ms / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["budget_ms"] = 4;
}
BENCHMARK(BM_Draw600WidgetsSoftware540x960)->ArgName("spans")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The frame cost of a bake cache miss: the same screen drawn with its bakes cached (0) and
// with every bake missing (1: each item's tint moves by one step each frame, so every sprite,
// label and blended rect is baked again, as after the cache let them go). Reports
// ms_per_frame; the difference over bakes_per_frame is the cost of one miss.
void BM_Draw600WidgetsBakesMissing540x960(benchmark::State& state) {
  auto target = qv::render::OffscreenTarget::create(540, 960);
  if (!target) {
    state.SkipWithError("no software renderer");
    return;
  }
  qv::render::Renderer renderer(target->renderer(), assets());
  const bool missing = state.range(0) != 0;
  auto items = screenOfWidgets();
  renderer.render(items);
  target->flush();
  int frame = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (missing) {
      ++frame;
      for (auto& item : items) item.color.b = static_cast<float>(frame % 200) / 255.f;
    }
    renderer.render(items);
    target->flush();
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double perFrame = ms / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["ms_per_frame"] = perFrame;
  state.counters["bakes_per_frame"] = missing ? static_cast<double>(items.size()) : 0;
}
BENCHMARK(BM_Draw600WidgetsBakesMissing540x960)->ArgName("missing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The span blitter's blend kernels on one 256-pixel run that stays in the cache: the cost per
// blended pixel of each kernel (0 scalar, 1 SSE2, 2 AVX2 where the processor has it).
void BM_SpanBlendRow(benchmark::State& state) {
  using qv::render::SpanBlitter;
  const int kernel = static_cast<int>(state.range(0));
  if (kernel == 2 && !SpanBlitter::hasAvx2()) {
    state.SkipWithError("no AVX2 here");
    return;
  }
  std::vector<uint32_t> src(256), dst(256);
  for (size_t i = 0; i < src.size(); ++i) {
    src[i] = qv::render::SpanSprite::premultiply(static_cast<uint32_t>((i * 37) % 255 + 1) << 24 | 0x4080C0u);
    dst[i] = 0xFF101218u;
  }
  auto* fn = kernel == 0 ? &SpanBlitter::blendRowScalar : kernel == 1 ? &SpanBlitter::blendRowSse2 : &SpanBlitter::blendRowAvx2;
  for (auto _ : state) {
    fn(dst.data(), src.data(), static_cast<int>(src.size()));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.counters["time_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * 256,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpanBlendRow)->ArgName("kernel")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
