// MIDI on the real main scene, main thread only: what the lights cost a frame (the states of
// the 54 pads the default map lights, read through the wiring), what one incoming note costs
// (a pad press through the interface's path and back), and a message through the queue from
// the MIDI thread. A frame has 16 ms.
#include <benchmark/benchmark.h>


#include "app/midi/MidiController.h"
#include "app/midi/MidiHooks.h"
#include "bench/BenchMainScene.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/midi/MidiQueue.h"

using namespace qv::app;

namespace {

using namespace qv;

struct Scene : bench::BenchMainScene {
  Scene() : BenchMainScene("quorvel-midi-bench", 30) {}
};

void BM_MidiLightStatesPerFrame(benchmark::State& state) {
  Scene s;
  const midimap::MidiMap& map = s.rt.find("Midi")->getComponent<midimap::MidiController>()->map();
  int lit = 0;
  for (auto _ : state) {
    for (const midimap::Binding& b : map.bindings) {
      if (b.source != midimap::Source::Note) continue;
      lit += midimap::hooks().padState(s.rt, b.target).colour >= 0;
    }
  }
  benchmark::DoNotOptimize(lit);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MidiLightStatesPerFrame)->Unit(benchmark::kMicrosecond);

void BM_MidiNoteToPadPress(benchmark::State& state) {
  Scene s;
  auto* c = s.rt.find("Midi")->getComponent<midimap::MidiController>();
  const midi::MidiMessage on = midi::MidiMessage::noteOn(0, 48, 100);  // Bass1: starts and stops in turn
  for (auto _ : state) c->handle(on);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MidiNoteToPadPress)->Unit(benchmark::kMicrosecond);

void BM_MidiQueuePushPop(benchmark::State& state) {
  midi::MidiQueue q;
  midi::MidiMessage m = midi::MidiMessage::noteOn(0, 60, 100), out;
  for (auto _ : state) {
    q.push_rt(m);
    benchmark::DoNotOptimize(q.pop(out));
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MidiQueuePushPop);

}  // namespace
