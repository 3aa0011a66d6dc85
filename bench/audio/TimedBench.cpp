// What a start frame inside the block costs: 64 looping voices, and every block one volume
// change, sent either plainly (applied at the block's start) or stamped with the block's middle
// frame (the block renders in two parts). Compare the two per-block times.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OfflineDevice.h"
#include "bench/audio/BenchClips.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace qv {
namespace {

void renderWithChanges(benchmark::State& state, bool stamped) {
  AudioEngine engine(AudioEngine::Options{AudioSettings{44100, 256, 2}, AudioDeviceKind::Offline});
  VoiceTable& vt = engine.voices();
  std::vector<VoiceId> voices;
  for (int i = 0; i < 64; ++i) {
    VoiceId v = vt.create();
    vt.setClip(v, benchClip(i % 8));
    vt.setLoop(v, true);
    vt.setVolume(v, 0.1f);
    vt.play(v);
    voices.push_back(v);
  }
  engine.endFrame();
  OfflineDevice& device = *engine.offline();
  std::vector<float> block(512);
  for (int i = 0; i < 32; ++i) device.render(block.data(), 256);
  int n = 0;
  for (auto _ : state) {
    engine.beginFrame();
    if (stamped) engine.setStartFrame(engine.clock() + 128);
    vt.setVolume(voices[size_t(n % 64)], (n & 1) ? 0.1f : 0.05f);
    engine.setStartFrame(0);
    engine.endFrame();
    device.render(block.data(), 256);
    benchmark::DoNotOptimize(block.data());
    ++n;
  }
  state.counters["realtime_x"] = benchmark::Counter(double(n) * 256.0 / 44100.0, benchmark::Counter::kIsRate);
}
void BM_Render64VoicesChangeAtBlockStart(benchmark::State& state) { renderWithChanges(state, false); }
void BM_Render64VoicesChangeMidBlock(benchmark::State& state) { renderWithChanges(state, true); }
BENCHMARK(BM_Render64VoicesChangeAtBlockStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render64VoicesChangeMidBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
