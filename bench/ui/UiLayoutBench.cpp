// Headless cost of the interface kit's frame work for a screen of 600 widgets: the layout pass
// (anchors every frame, label fitting, alpha and clip propagation) and the draw list the
// renderer gets. The tree is shaped like the main screen: rows of pads in panels, each pad a
// sprite with a label anchored to it and a touch area, plus a scrolling list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace {

using namespace qv;
using namespace qv::ui;

struct Screen {
  VirtualClock clock;
  Runtime rt{clock};
  UiRoot* root = nullptr;
  size_t widgets = 0;

  // `pads` pads of two widgets each (sprite + anchored label), in rows of six per panel.
  explicit Screen(int pads) {
    Runtime::BuildScope scope(rt);
    Object* rootObj = rt.createObject("UI Root");
    root = rootObj->addComponent<UiRoot>();
    Object* row = nullptr;
    for (int i = 0; i < pads; ++i) {
      if (i % 6 == 0) {
        row = rt.createObject("Row" + std::to_string(i / 6), rootObj);
        row->addComponent<Panel>()->setAlpha(0.9f);
        row->transform().localPosition = {0, 900.0f - 40.0f * static_cast<float>(i / 6), 0};
      }
      Object* pad = rt.createObject("Pad" + std::to_string(i), row);
      pad->transform().localPosition = {-450.0f + 180.0f * static_cast<float>(i % 6), 0, 0};
      auto* s = pad->addComponent<Sprite>("Oneshot pad@2x");
      s->setSize(160, 160);
      s->setType(SpriteType::Sliced);
      s->setDepth(2);
      pad->addComponent<BoxCollider>(Vec2{160, 160});
      Object* text = rt.createObject("Label", pad);
      auto* l = text->addComponent<Label>("Pad " + std::to_string(i));
      l->setAnchor(pad, 0, 10, 0, 10, 1, -10, 1, -10);
      l->setFontSize(40);
      l->setDepth(3);
      widgets += 2;
    }
  }
};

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

}  // namespace
