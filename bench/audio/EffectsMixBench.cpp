// The main scene's mixer layout (scenes/ios/MixerLayout) under 64 looping voices, routed the
// way the XY pad routes them: through the plain group or one effect group (low-pass,
// high-pass, delay, reverb), with the transpose off (the shifter bypassed) or on. Cost per
// 256-frame block (us_per_block) and the share of the block's real-time budget
// (budget_used_pct), to read beside BM_Render64Voices.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/audio/BenchClips.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/Clip.h"
#include "platform/audio/EngineMixer.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/audio/VoiceTable.h"
#include "scenes/ios/MixerLayout.h"

namespace {

using namespace qv;

ClipPtr toneClip(int i) {
  const int frames = 44100 * 2;
  ClipPtr clip = Clip::create("tone" + std::to_string(i), frames, 2, 44100);
  for (int n = 0; n < frames; ++n) {
    const float s = 0.3f * float(std::sin(2 * M_PI * (110.0 + 37.0 * i) * n / 44100.0));
    clip->samples()[n * 2] = s;
    clip->samples()[n * 2 + 1] = s * 0.9f;
  }
  return clip;
}

// Arguments: the slot (0 plain, 1 low-pass, 2 high-pass, 3 delay, 4 reverb), transpose on.
void BM_MixThroughEffectGroup(benchmark::State& state) {
  AudioEngine engine(AudioEngine::Options{AudioSettings{44100, 256, 2}, AudioDeviceKind::Offline});
  qv::audio::EngineMixer& mixer = engine.mixer();
  const scenes::MixerGroups groups = scenes::buildMixerLayout(mixer);
  const int slot = int(state.range(0));
  mixer.setParameter("Pitch", state.range(1) ? 1.1f : 1.0f);
  mixer.setParameter("RoomLevel", -5000);
  mixer.setParameter("Rev", 2000);
  mixer.setParameter("Refl", 2000);
  mixer.setParameter("Delay", 400);
  mixer.setParameter("Decay", 0.4f);
  std::vector<ClipPtr> clips;
  for (int i = 0; i < 8; ++i) clips.push_back(toneClip(i));
  addBenchVoices(engine.voices(), clips, 64, 0.1f, [&](int) { return groups.slots[slot]; });
  engine.endFrame();
  OfflineDevice& device = *engine.offline();
  std::vector<float> block(512);
  for (int i = 0; i < 172; ++i) device.render(block.data(), 256);  // one second to settle

  int64_t blocks = 0;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    device.render(block.data(), 256);
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(block.data());
    ++blocks;
  }
  state.counters["us_per_block"] = blocks ? total / double(blocks) : 0;
  state.counters["budget_used_pct"] = benchmark::Counter(
      double(blocks) * 256.0 / 44100.0 / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixThroughEffectGroup)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"slot", "transpose"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
