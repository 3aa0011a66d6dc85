// What finishing a take costs the main thread: the sample recorder copies its 20 s looping
// buffer, finds the sound in it and makes the pad's clip, all inside one frame. The counter
// frame_budget_ms is a 60 Hz frame, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/ownsounds/ClipTrim.h"
#include "platform/audio/Clip.h"

using namespace qv::app;

namespace {

constexpr int kRate = 44100;

void BM_SampleTakeCut(benchmark::State& state) {
  // A 20 s buffer whose middle 12 s hold sound, as after a take that did not fill it.
  auto buffer = qv::Clip::create("Microphone", int64_t(20) * kRate, 1, kRate);
  std::vector<float> sound(size_t(12) * kRate);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = 0.3f * std::sin(0.05f * float(i)) + 1e-4f;
  buffer->setData(sound, int64_t(4) * kRate);
  for (auto _ : state) {
    std::vector<float> data(size_t(buffer->frames()), 0.f);
    buffer->getData(data, 0);
    const auto [start, end] = ownsounds::nonSilentRange(data);
    auto cut = qv::Clip::create("NewClip", int64_t(end - start), 1, kRate);
    cut->setData(std::span<const float>(data).subspan(start, end - start), 0);
    benchmark::DoNotOptimize(cut);
  }
  state.SetItemsProcessed(state.iterations() * 20 * kRate);  // items = buffer frames
  state.counters["frame_budget_ms"] = 1000.0 / 60;
}
BENCHMARK(BM_SampleTakeCut)->Unit(benchmark::kMillisecond);

}  // namespace
