// Headless cost of the interface kit's frame work for a screen of 600 widgets: the layout pass
// (anchors every frame, label fitting, alpha and clip propagation) and the draw list the
// renderer gets. The tree is shaped like the main screen: rows of pads in panels, each pad a
// sprite with a label anchored to it and a touch area, plus a scrolling list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ui/SampleScreen.h"

namespace {

using namespace qv;
using namespace qv::ui;
using qv::bench::Screen;

void BM_Layout600(benchmark::State& state) {
  Screen s(300);
  s.root->layout();
  for (auto _ : state) s.root->layout();
  state.counters["widgets"] = static_cast<double>(s.widgets);
}
BENCHMARK(BM_Layout600)->Unit(benchmark::kMicrosecond);

void BM_LayoutAndDrawList600(benchmark::State& state) {
  Screen s(300);
  std::vector<DrawItem> items;
  for (auto _ : state) {
    items.clear();
    s.root->collectDrawList(items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_LayoutAndDrawList600)->Unit(benchmark::kMicrosecond);

// A whole frame of the runtime: input stage (layout + hit test of a pointer move), the frame
// hooks, and the draw list.
void BM_Frame600(benchmark::State& state) {
  Screen s(300);
  std::vector<DrawItem> items;
  float x = 0;
  for (auto _ : state) {
    x = x > 1000 ? 0 : x + 7;
    s.rt.input().pushPointer({PointerEvent::Kind::Move, {x, 700}});
    s.clock.advance(1.0 / 60);
    s.rt.step();
    items.clear();
    s.root->collectDrawList(items);
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_Frame600)->Unit(benchmark::kMicrosecond);

// The same frame while one row of pads slides (a tween would move it like this): the layout
// has real work every frame.
void BM_Frame600OneRowMoving(benchmark::State& state) {
  Screen s(300);
  Object* row = s.rt.find("Row3");
  std::vector<DrawItem> items;
  float x = 0;
  for (auto _ : state) {
    x = x > 100 ? 0 : x + 1;
    row->transform().localPosition.x = x;
    s.clock.advance(1.0 / 60);
    s.rt.step();
    items.clear();
    s.root->collectDrawList(items);
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_Frame600OneRowMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
