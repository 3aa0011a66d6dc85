// The piano on the real main scene: one 256-frame block of the mix with 64 looping voices
// (BenchClips) and, with the argument 1, sixteen piano notes of the first preset's keys held
// across the keyboard (struck again every quarter second, so they never die away). Cost per
// block (us_per_block) and the share of the block's real-time budget (budget_used_pct); the
// difference between the two runs over 16 is what one piano note costs the audio thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/piano/Piano.h"
#include "bench/BenchMainScene.h"
#include "bench/audio/BenchClips.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/engine/Object.h"

using namespace qv::app;

namespace {

using namespace qv;

void strike(piano::Piano& keys, bool on) {
  for (int n = 0; n < 16; ++n) keys.midiNote(36 + 3 * n, on ? 100 : 0, on);
}

void BM_PianoOverLoops(benchmark::State& state) {
  bench::BenchMainScene s("quorvel-piano-bench", 30);
  auto* keys = s.rt.find("Piano") ? s.rt.find("Piano")->getComponent<piano::Piano>() : nullptr;
  if (!keys || !keys->hasSound()) {
    state.SkipWithError("the main scene has no piano with a keys sound (assets missing?)");
    return;
  }
  std::vector<ClipPtr> clips;
  for (int i = 0; i < 8; ++i) clips.push_back(benchClip(i));
  addBenchVoices(s.audio.voices(), clips, 64, 0.05f, [](int) { return 0; });
  const bool piano = state.range(0) != 0;
  if (piano) strike(*keys, true);
  s.frame(false);
  OfflineDevice& device = *s.audio.offline();
  std::vector<float> block(512);
  int64_t blocks = 0;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    device.render(block.data(), 256);
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(block.data());
    if (++blocks % 43 == 0) {
      state.PauseTiming();
      if (piano) strike(*keys, true);
      s.frame(false);
      state.ResumeTiming();
    }
  }
  state.counters["us_per_block"] = blocks ? total / double(blocks) : 0;
  state.counters["budget_used_pct"] = (blocks ? total / double(blocks) : 0) / (256.0 / 44100.0 * 1e6) * 100.0;
  state.counters["piano_notes"] = keys->sampler().sounding();
}
BENCHMARK(BM_PianoOverLoops)->Arg(0)->Arg(1)->ArgName("piano")->Unit(benchmark::kMicrosecond);

}  // namespace
