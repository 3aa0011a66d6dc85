// The voice kernels against a floor: 4096 voices over 16-bit clips at rates 1.1, -1.1 and 0.8,
// 256 frames each a block, summed into one stereo buffer, with nothing of the engine around.
//   BM_VoiceKernel/<k>: addStereoRun_rt with kernel k forced (0 plain, 1 SSE2, 2 AVX2,
//     3 AVX-512; skipped where the machine lacks it), gains ramping as a voice's do.
//   BM_VoiceKernelFloor: the least an AVX-512 loop can do for the same job: one sixteen-frame
//     load widened once, the four taps permuted out of it, no edge masks (the voices stay away
//     from the clips' ends), a constant gain.
// Counter: ns_per_voice_frame.
#include "platform/audio/VoiceKernel.h"
#include "bench/audio/BenchClips.h"

#include <benchmark/benchmark.h>

#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_FLOOR_X86 1
#endif

namespace qv {
namespace {

using audio::kFracBits;
using audio::kPosOne;
using audio::Pos;

constexpr int kVoices = 4096;
constexpr int kFrames = 256;
constexpr float kRates[] = {1.1f, -1.1f, 0.8f};

struct BenchVoice {
  const int16_t* data;
  Pos at, step;
  int64_t frames;
};

class VoiceSet {
 public:
  VoiceSet() {
    for (int i = 0; i < 8; ++i) {
      const ClipPtr c = benchClip(i);
      ClipPtr compact = Clip::createCompact(c->name(), c->frames(), c->channels(), c->rate());
      compact->setData(std::span<const float>(c->samples(), size_t(c->sampleCount())), 0);
      clips_.push_back(compact);
    }
    for (int i = 0; i < kVoices; ++i) {
      const ClipPtr& c = clips_[size_t(i % 8)];
      const Pos step = Pos(double(kRates[i % 3]) * double(kPosOne));
      voices_.push_back({c->compactSamples(), (Pos(1000 + 37 * i) << kFracBits) + 12345 * (i % 7), step, c->frames()});
    }
    out_.assign(size_t(kFrames) * 2, 0.0f);
  }

  // One block: every voice's run, then each position moves on (back into the clip's middle
  // before it comes near an end, so every tap exists).
  template <class Run>
  void block(Run&& run) {
    for (BenchVoice& v : voices_) {
      run(v);
      v.at += Pos(kFrames) * v.step;
      const int64_t frame = v.at >> kFracBits;
      if (frame < 600 || frame > v.frames - 600) v.at = (Pos(v.frames / 2) << kFracBits) + (v.at & (kPosOne - 1));
    }
  }
  float* out() { return out_.data(); }

 private:
  std::vector<ClipPtr> clips_;
  std::vector<BenchVoice> voices_;
  std::vector<float> out_;
};

void counters(benchmark::State& state, int64_t blocks) {
  state.counters["ns_per_voice_frame"] = benchmark::Counter(
      double(blocks) * kFrames * kVoices * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VoiceKernel(benchmark::State& state) {
  const auto kernel = audio::VoiceKernel(state.range(0));
  if (!audio::selectVoiceKernel(kernel)) {
    state.SkipWithError("this machine does not run the kernel");
    return;
  }
  VoiceSet set;
  float* out = set.out();
  int64_t blocks = 0;
  for (auto _ : state) {
    set.block([out](const BenchVoice& v) {
      audio::addStereoRun_rt({nullptr, v.at, v.step, kFrames, out, 0.1f, 1e-6f, 0.1f, -1e-6f, 1.0f, v.data});
    });
    benchmark::DoNotOptimize(out);
    ++blocks;
  }
  counters(state, blocks);
  audio::selectVoiceKernel(audio::bestVoiceKernel());
}
BENCHMARK(BM_VoiceKernel)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

#ifdef QV_FLOOR_X86
// GCC 12's AVX-512 headers start some intrinsics from an undefined vector, which its flow
// analysis reports once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
__attribute__((target("avx512f,avx512bw,fma"))) void floorRun(const int16_t* data, Pos at, Pos step, float* o,
                                                                 float gain) {
  const __m512 half = _mm512_set1_ps(0.5f), k15 = _mm512_set1_ps(1.5f), k2 = _mm512_set1_ps(2.0f),
               k25 = _mm512_set1_ps(2.5f);
  const __m512 scale = _mm512_set1_ps(1.0f / float(kPosOne)), g = _mm512_set1_ps(gain / 32768.0f);
  const __m512i mask = _mm512_set1_epi32(int32_t(kPosOne - 1));
  const int32_t s32 = int32_t(step);
  const __m512i laneStep = _mm512_mullo_epi32(_mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7),
                                              _mm512_set1_epi32(s32));
  const __m512i channel = _mm512_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  const __m512i two = _mm512_set1_epi32(2);
  for (int k = 0; k < kFrames; k += 8, at += 8 * step) {
    const int32_t f0 = int32_t(at & (kPosOne - 1));
    const __m512i rel = _mm512_add_epi32(_mm512_set1_epi32(f0), laneStep);
    const int32_t lowest = step >= 0 ? 0 : (f0 + 7 * s32) >> kFracBits;
    const __m512i i0 = _mm512_add_epi32(
        _mm512_slli_epi32(_mm512_sub_epi32(_mm512_srai_epi32(rel, kFracBits), _mm512_set1_epi32(lowest)), 1),
        channel);
    const __m512i v = _mm512_loadu_si512(data + ((at >> kFracBits) - 1 + lowest) * 2);
    const __m512 lo = _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm512_castsi512_si256(v)));
    const __m512 hi = _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(v, 1)));
    const __m512i i1 = _mm512_add_epi32(i0, two), i2 = _mm512_add_epi32(i1, two);
    const __m512 xm1 = _mm512_permutex2var_ps(lo, i0, hi), x0 = _mm512_permutex2var_ps(lo, i1, hi);
    const __m512 x1 = _mm512_permutex2var_ps(lo, i2, hi);
    const __m512 x2 = _mm512_permutex2var_ps(lo, _mm512_add_epi32(i2, two), hi);
    const __m512 t = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_and_si512(rel, mask)), scale);
    const __m512 c1 = _mm512_mul_ps(half, _mm512_sub_ps(x1, xm1));
    const __m512 c2 = _mm512_sub_ps(_mm512_fmadd_ps(k2, x1, _mm512_fnmadd_ps(k25, x0, xm1)), _mm512_mul_ps(half, x2));
    const __m512 c3 = _mm512_fmadd_ps(half, _mm512_sub_ps(x2, xm1), _mm512_mul_ps(k15, _mm512_sub_ps(x0, x1)));
    const __m512 y = _mm512_fmadd_ps(_mm512_fmadd_ps(_mm512_fmadd_ps(c3, t, c2), t, c1), t, x0);
    _mm512_storeu_ps(o + k * 2, _mm512_fmadd_ps(y, g, _mm512_loadu_ps(o + k * 2)));
  }
  _mm256_zeroupper();
}
#pragma GCC diagnostic pop

void BM_VoiceKernelFloor(benchmark::State& state) {
  if (!audio::voiceKernelAvailable(audio::VoiceKernel::Avx512)) {
    state.SkipWithError("this machine has no AVX-512");
    return;
  }
  VoiceSet set;
  float* out = set.out();
  int64_t blocks = 0;
  for (auto _ : state) {
    set.block([out](const BenchVoice& v) { floorRun(v.data, v.at, v.step, out, 0.1f); });
    benchmark::DoNotOptimize(out);
    ++blocks;
  }
  counters(state, blocks);
}
BENCHMARK(BM_VoiceKernelFloor)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace qv
