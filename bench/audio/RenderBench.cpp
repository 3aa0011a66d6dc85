// The audio engine's render cost: 64 (and 1024) looping voices at mixed rates (1.1, -1.1, 0.8) through two
// effect groups (low-pass + echo, reverb + chorus) that feed a pitch-shift group at 1.1.
// Counters: realtime_x = seconds of audio rendered per second of work; worst_block_us = the
// slowest 256-frame block seen (the budget is 5805 us at 44.1 kHz), p99_block_us = the 99th
// percentile.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/dsp/PitchShiftUnit.h"
#include "bench/audio/BenchClips.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace qv {
namespace {

void renderVoices(benchmark::State& state, int voiceCount) {
  AudioEngine engine(AudioEngine::Options{AudioSettings{44100, 256, 2}, AudioDeviceKind::Offline});
  audio::EngineMixer& mixer = engine.mixer();
  const audio::EngineMixer::GroupId shift = mixer.addGroup("shift");
  const audio::EngineMixer::GroupId a = mixer.addGroup("filterEcho", shift);
  const audio::EngineMixer::GroupId b = mixer.addGroup("reverbChorus", shift);
  mixer.addEffect(shift, EffectKind::PitchShift);
  mixer.addEffect(a, EffectKind::LowPass);
  mixer.addEffect(a, EffectKind::Echo);
  mixer.addEffect(b, EffectKind::Reverb);
  mixer.addEffect(b, EffectKind::Chorus);
  mixer.setUnitParameter(shift, 0, "pitch", 1.1f);
  mixer.setUnitParameter(a, 0, "cutoff", 2000.0f);
  mixer.setUnitParameter(a, 1, "delay", 150.0f);
  mixer.setUnitParameter(a, 1, "decay", 0.3f);
  std::vector<ClipPtr> clips;
  for (int i = 0; i < 8; ++i) clips.push_back(benchClip(i));
  const float rates[] = {1.1f, -1.1f, 0.8f};
  addBenchVoices(engine.voices(), clips, voiceCount, 6.4f / float(voiceCount), [&](int i) { return i % 2 ? a : b; },
                 rates);
  engine.endFrame();
  OfflineDevice& device = *engine.offline();
  std::vector<float> block(512);
  for (int i = 0; i < 172; ++i) device.render(block.data(), 256);  // one second to settle

  double worst = 0.0;
  int64_t blocks = 0;
  std::vector<float> times;
  times.reserve(1 << 20);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    device.render(block.data(), 256);
    const auto t1 = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    worst = std::max(worst, us);
    if (times.size() < times.capacity()) times.push_back(float(us));
    benchmark::DoNotOptimize(block.data());
    ++blocks;
  }
  if (!times.empty()) {
    std::nth_element(times.begin(), times.begin() + long(times.size() * 99 / 100), times.end());
    state.counters["p99_block_us"] = times[times.size() * 99 / 100];
  }
  state.counters["realtime_x"] =
      benchmark::Counter(double(blocks) * 256.0 / 44100.0, benchmark::Counter::kIsRate);
  state.counters["worst_block_us"] = worst;
  // Inverted rate: seconds of work per (audio seconds / 100), i.e. percent of the budget.
  state.counters["budget_used_pct"] = benchmark::Counter(
      double(blocks) * 256.0 / 44100.0 / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_Render64Voices(benchmark::State& state) { renderVoices(state, 64); }
BENCHMARK(BM_Render64Voices)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
// The same mix with 1024 voices (quieter each, so the limiter is not the story).
void BM_Render1024Voices(benchmark::State& state) { renderVoices(state, 1024); }
BENCHMARK(BM_Render1024Voices)->Unit(benchmark::kMicrosecond);


}  // namespace
}  // namespace qv
