// The knobs on the real main scene, main thread only: one turn of a pad knob (a drag event:
// a stored-settings write and the voice's change), a tools button's mode switch (all 42
// pad knobs reload, store and apply their value) and a switch of a row between two pads (a
// press: the new pad's loop starts in phase and its voice takes the pad's knob values). Both happen inside a frame, which has
// 16 ms; the stored settings are the real SQLite file.
#include <benchmark/benchmark.h>


#include "app/effects/FillAmounter.h"
#include "app/effects/PanelSwitcher.h"
#include "app/loops/ScrButton.h"
#include "bench/BenchMainScene.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/EventDispatcher.h"

namespace {

using namespace qv;

struct Scene : bench::BenchMainScene {
  Scene() : BenchMainScene("quorvel-knobs-bench", 3) {}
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

void BM_PadSwitch(benchmark::State& state) {
  Scene s;
  qv::Object* pads[] = {s.rt.find("Beat1"), s.rt.find("Beat2")};
  // The pads take their group once the first preset is in place.
  for (int i = 0; i < 600 && !pads[0]->getComponent<ScrButton>()->player; ++i) s.frame(true);
  if (!pads[0]->getComponent<ScrButton>()->player) {
    state.SkipWithError("the first preset did not load");
    return;
  }
  size_t which = 0;
  int64_t presses = 0;
  for (auto _ : state) {
    ui::EventDispatcher::sendPress(*pads[which], true);
    ui::EventDispatcher::sendPress(*pads[which], false);
    which ^= 1;
    if (++presses % 32 == 0) {
      // The frame that carries the changes to the audio engine, outside the time measured.
      state.PauseTiming();
      s.frame(true);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PadSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
