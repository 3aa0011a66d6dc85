// Per-block costs of the master's limiter and of the mix through each effect, at 44.1 kHz and
// 256-frame blocks (a block lasts 5805 us). One iteration is one block. Counters: block_us =
// wall time per block, budget_pct = that time in percent of the block's duration (the share of
// one core's real-time budget).
//
// BM_Limiter: the PeakLimiter alone on a block of noise, at rest (0.3 peak: passes unchanged)
// and limiting (3.0 peak: every block is turned down), detecting true peaks (the product's)
// or sample peaks only (the detector it had before).
// BM_MixThrough: the 64 voices of BM_Render64Voices (same clips and rates), all into one group
// that holds one unit, or none ("plain"); the difference from "plain" is the unit's cost on a
// busy mix. The engine's own limiter runs in every case.
#include "bench/audio/BenchClips.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/dsp/EffectKind.h"
#include "platform/dsp/PeakLimiter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

constexpr int kBlock = 256;
constexpr double kBlockSeconds = double(kBlock) / 44100.0;

// Times the whole timed loop with one clock read at each end (none per block).
class BlockTimer {
 public:
  BlockTimer() : start_(std::chrono::steady_clock::now()) {}
  void report(benchmark::State& state, int64_t blocks) const {
    if (blocks == 0) return;
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
    const double perBlock = us / double(blocks);
    state.counters["block_us"] = perBlock;
    state.counters["budget_pct"] = 100.0 * perBlock / (kBlockSeconds * 1e6);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

void BM_Limiter(benchmark::State& state) {
  const float level = state.range(0) ? 3.0f : 0.3f;
  const bool truePeak = state.range(1) != 0;
  audio::PeakLimiter limiter(44100, truePeak ? audio::PeakLimiter::Detection::TruePeak
                                             : audio::PeakLimiter::Detection::SamplePeak);
  std::vector<float> in(size_t(kBlock) * 2 * 64);
  uint32_t x = 7;
  for (float& s : in) {
    x = x * 1664525u + 1013904223u;
    s = (float(x >> 8) / float(1 << 24) * 2.0f - 1.0f) * level;
  }
  std::vector<float> out(size_t(kBlock) * 2);
  int64_t blocks = 0;
  const BlockTimer timer;
  for (auto _ : state) {
    limiter.process_rt(in.data() + size_t(blocks % 64) * kBlock * 2, out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    ++blocks;
  }
  timer.report(state, blocks);
  state.SetLabel(std::string(state.range(0) ? "limiting" : "at rest") + (truePeak ? ", true peak" : ", sample peak"));
}
BENCHMARK(BM_Limiter)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

struct EffectCase {
  const char* label;
  std::optional<EffectKind> kind;
  const char* param;
  float value;
};

const EffectCase kEffects[] = {
    {"plain", std::nullopt, nullptr, 0.0f},
    {"low-pass", EffectKind::LowPass, "cutoff", 2000.0f},
    {"high-pass", EffectKind::HighPass, "cutoff", 1000.0f},
    {"echo", EffectKind::Echo, "delay", 300.0f},
    {"reverb", EffectKind::Reverb, "reverb", 0.0f},
    {"pitch shifter", EffectKind::PitchShift, "pitch", 1.12246f},  // two semitones up
};

void BM_MixThrough(benchmark::State& state) {
  const EffectCase& c = kEffects[state.range(0)];
  AudioEngine engine(AudioEngine::Options{AudioSettings{44100, kBlock, 2}, AudioDeviceKind::Offline});
  audio::EngineMixer& mixer = engine.mixer();
  const audio::EngineMixer::GroupId g = mixer.addGroup("effect");
  if (c.kind) {
    mixer.addEffect(g, *c.kind);
    mixer.setUnitParameter(g, 0, c.param, c.value);
  }
  std::vector<ClipPtr> clips;
  for (int i = 0; i < 8; ++i) clips.push_back(benchClip(i));
  const float rates[] = {1.1f, -1.1f, 0.8f};
  addBenchVoices(engine.voices(), clips, 64, 0.1f, [&](int) { return g; }, rates);
  engine.endFrame();
  OfflineDevice& device = *engine.offline();
  std::vector<float> block(size_t(kBlock) * 2);
  for (int i = 0; i < 172; ++i) device.render(block.data(), kBlock);  // one second to settle
  int64_t blocks = 0;
  const BlockTimer timer;
  for (auto _ : state) {
    device.render(block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
    ++blocks;
  }
  timer.report(state, blocks);
  state.SetLabel(c.label);
}
BENCHMARK(BM_MixThrough)->DenseRange(0, int(std::size(kEffects)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// One unit alone on a 256-frame block, per kind: the unit's own cost per block, on noise and on
// silence (a group the mix sends nothing through; the unit has never played).
const EffectKind kUnitKinds[] = {EffectKind::LowPass, EffectKind::Echo, EffectKind::Reverb, EffectKind::Chorus,
                                 EffectKind::PitchShift};
const char* const kUnitNames[] = {"low-pass", "echo", "reverb", "chorus", "pitch shifter"};

void BM_UnitBlock(benchmark::State& state) {
  const size_t k = size_t(state.range(0));
  std::unique_ptr<EffectUnit> unit = makeEffectUnit(kUnitKinds[k], 44100, kBlock);
  if (kUnitKinds[k] == EffectKind::PitchShift) unit->setParameter_rt(0, 1.12246f);
  std::vector<float> noise(size_t(kBlock) * 2 * 16), block(size_t(kBlock) * 2);
  uint32_t x = 5;
  for (float& s : noise) {
    x = x * 1664525u + 1013904223u;
    s = float(x >> 8) / float(1 << 24) - 0.5f;
  }
  const bool silent = state.range(1) != 0;
  if (silent) std::fill(noise.begin(), noise.end(), 0.0f);
  int64_t n = 0;
  for (auto _ : state) {
    std::copy_n(noise.begin() + (n % 16) * kBlock * 2, kBlock * 2, block.begin());
    unit->process_rt(block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
    ++n;
  }
  state.SetLabel(std::string(kUnitNames[k]) + (silent ? ", silence" : ", noise"));
}
BENCHMARK(BM_UnitBlock)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kUnitKinds)) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
