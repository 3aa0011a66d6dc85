// What a change of output costs the main thread: the null device's buffer switched back and
// forth while 64 looping voices play, each switch being the old device's 5 ms fade to silence,
// its stop and the new device's start. Counter: switch_ms = main-thread time per switch.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OutputSwitch.h"
#include "bench/audio/BenchClips.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace qv {
namespace {

void BM_SwitchNullBuffer(benchmark::State& state) {
  AudioEngine engine(AudioEngine::Options{AudioSettings{44100, 256, 2}, AudioDeviceKind::Null});
  if (!engine.start()) {
    state.SkipWithError("the null device did not start");
    return;
  }
  std::vector<ClipPtr> clips;
  for (int i = 0; i < 8; ++i) clips.push_back(benchClip(i));
  const float rates[] = {1.0f};
  engine.beginFrame();
  addBenchVoices(engine.voices(), clips, 64, 0.1f, [](int) { return audio::EngineMixer::kMaster; }, rates);
  engine.endFrame();
  OutputSwitch outputs(engine, "quorvel-bench", false);
  const int sizes[] = {256, 512};
  int next = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = outputs.apply({OutputSwitch::kNone, sizes[next]});
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) {
      state.SkipWithError("the switch failed");
      break;
    }
    next = 1 - next;
  }
  state.counters["switch_ms"] = seconds * 1000.0 / double(state.iterations());
  engine.stop();
}
BENCHMARK(BM_SwitchNullBuffer)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace qv
