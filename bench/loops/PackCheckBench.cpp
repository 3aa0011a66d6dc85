// Checking a sound pack, on the built-in library (6 presets, 324 clips): the start-up check of
// `--pack` (every clip's header and last frames) and the full check of `--check-pack` (every
// clip decoded). us_per_clip = wall time per clip file.
#include "app/loops/PackCheck.h"

#include <benchmark/benchmark.h>

#include "bench/BenchAssets.h"

using namespace qv::app;

namespace {

void checkPack(benchmark::State& state, PackCheck::Depth depth) {
  const auto folder = qv::bench::assetsFolder();
  int clips = 0;
  for (auto _ : state) {
    PackReport report = PackCheck::run(folder, depth);
    if (!report.loadable()) {
      state.SkipWithError("the built-in library does not check out");
      return;
    }
    clips = report.clips;
    benchmark::DoNotOptimize(report);
  }
  state.counters["clips"] = clips;
  state.counters["us_per_clip"] =
      benchmark::Counter(double(clips) * double(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PackCheckHeaders(benchmark::State& state) { checkPack(state, PackCheck::Depth::Headers); }
void BM_PackCheckDecode(benchmark::State& state) { checkPack(state, PackCheck::Depth::Decode); }

BENCHMARK(BM_PackCheckHeaders)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PackCheckDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
