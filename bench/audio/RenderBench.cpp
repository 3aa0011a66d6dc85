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
  Mixer& mixer = engine.mixer();
  const Mixer::GroupId shift = mixer.addGroup("shift");
  const Mixer::GroupId a = mixer.addGroup("filterEcho", shift);
  const Mixer::GroupId b = mixer.addGroup("reverbChorus", shift);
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

// One pitch shifter at a ratio (the argument, in thousandths: 1.1 up, 0.9 down) on a block of
// a 440 Hz tone: its share of a core (core_pct), and its latency: the frames from an impulse
// going in to the shifted impulse's peak coming out.
void BM_PitchShifterBlock(benchmark::State& state) {
  PitchShiftUnit unit(44100, 256);
  unit.setParameter_rt(PitchShiftUnit::kPitch, float(state.range(0)) / 1000.0f);
  std::vector<float> block(512);
  double latencyFrames = 0.0;
  {
    std::vector<float> out;
    for (int b = 0; b < 40; ++b) {
      std::fill(block.begin(), block.end(), 0.0f);
      if (b == 10) block[0] = block[1] = 1.0f;
      unit.process_rt(block.data(), 256);
      out.insert(out.end(), block.begin(), block.end());
    }
    size_t peak = 2560 * 2;
    for (size_t i = peak; i < out.size(); i += 2)
      if (std::fabs(out[i]) > std::fabs(out[peak])) peak = i;
    latencyFrames = double(peak / 2) - 2560.0;
  }
  int64_t n = 0;
  for (auto _ : state) {
    for (int i = 0; i < 256; ++i) {
      const float s = 0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * double(n * 256 + i) / 44100.0));
      block[size_t(i) * 2] = block[size_t(i) * 2 + 1] = s;
    }
    unit.process_rt(block.data(), 256);
    benchmark::DoNotOptimize(block.data());
    ++n;
  }
  state.counters["core_pct"] = benchmark::Counter(double(n) * 256.0 / 44100.0 / 100.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["latency_ms"] = latencyFrames / 44.1;
  state.counters["underruns"] = unit.underruns();
}
BENCHMARK(BM_PitchShifterBlock)->Unit(benchmark::kMicrosecond)->Arg(1100)->Arg(900);

}  // namespace
}  // namespace qv
