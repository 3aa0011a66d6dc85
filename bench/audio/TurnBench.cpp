// What turns of direction cost the voice loop: 64 looping stereo voices at rates 1.1, -1.1 and
// 0.8, volume 0.1, all in the master group, 256-frame blocks, over loops of a quarter of a
// second (all of them fit in the cache, so a voice that turns back and forth over the same
// frames is not faster merely for reading less memory); each block the next `turns`
// voices flip the sign of their rate (reverse mode pressed on them), each turn fading both
// directions for 5 ms. BM_Render64VoicesTurning/0 is the steady loop (a frame is still begun
// and ended every block, with no change in it); /1 and /8 turn one voice and eight voices a
// block. Read the rows against each other: the difference is what the turns cost.
// Counter: ns_per_voice_frame.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OfflineDevice.h"
#include "bench/audio/BenchClips.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace qv {
namespace {

constexpr int kVoices = 64;
constexpr int kFrames = 256;

void renderTurning(benchmark::State& state) {
  const int turns = int(state.range(0));
  AudioEngine engine(AudioEngine::Options{AudioSettings{44100, kFrames, 2}, AudioDeviceKind::Offline});
  VoiceTable& vt = engine.voices();
  std::vector<ClipPtr> clips;
  for (int i = 0; i < 8; ++i) {
    const ClipPtr full = benchClip(i);
    ClipPtr part = Clip::create(full->name(), full->rate() / 4, 2, full->rate());
    std::copy_n(full->samples(), part->sampleCount(), part->samples());
    clips.push_back(part);
  }
  const float rates[] = {1.1f, -1.1f, 0.8f};
  std::vector<VoiceId> voices;
  for (int i = 0; i < kVoices; ++i) {
    VoiceId v = vt.create();
    vt.setClip(v, clips[size_t(i % 8)]);
    vt.setLoop(v, true);
    vt.setPitch(v, rates[i % 3]);
    vt.setVolume(v, 0.1f);
    vt.play(v);
    voices.push_back(v);
  }
  engine.endFrame();
  OfflineDevice& device = *engine.offline();
  std::vector<float> block(size_t(kFrames) * 2);
  for (int i = 0; i < 32; ++i) device.render(block.data(), kFrames);
  size_t next = 0;
  int64_t blocks = 0;
  for (auto _ : state) {
    engine.beginFrame();
    for (int t = 0; t < turns; ++t, next = (next + 1) % voices.size())
      vt.setPitch(voices[next], -vt.pitch(voices[next]));
    engine.endFrame();
    device.render(block.data(), kFrames);
    benchmark::DoNotOptimize(block.data());
    ++blocks;
  }
  state.counters["ns_per_voice_frame"] = benchmark::Counter(
      double(blocks) * kFrames * kVoices * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(renderTurning)->Name("BM_Render64VoicesTurning")->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
