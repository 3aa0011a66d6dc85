// How close the engine's voice rendering comes to the machine's limit. Two benchmarks do the
// same job side by side: 64 looping stereo voices at rates 1.1, -1.1 and 0.8, volume 0.1,
// half into each of two groups with a low-pass biquad (5 kHz, Q 0.707), summed into the master.
//   BM_Render64VoicesReference: the tightest loop for that job with no engine around it (clips
//     padded so the loop needs no edge tests, 4 frames a step in AVX2 when the machine has it,
//     cubic interpolation with the fraction as a vector, both biquad channels in one pass).
//     Before timing it renders 200 blocks beside a real engine and reports the largest
//     difference from the engine's output (max_diff).
//   BM_Render64VoicesPlain: the engine itself with exactly that mix (no limiter, no other units).
// Counters: realtime_x = seconds of audio per second of work; ns_per_voice_frame.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/audio/VoiceKernel.h"
#include "bench/audio/BenchClips.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_REF_X86 1
#endif

namespace qv {
namespace {

using audio::kFracBits;
using audio::kPosOne;
using audio::Pos;

constexpr int kFrames = 256;
constexpr int kVoices = 64;
constexpr float kRates[] = {1.1f, -1.1f, 0.8f};
constexpr float kVolume = 0.1f;
constexpr double kCutoff = 5000.0;  // the low-pass unit's own default: no glide at the start
constexpr int kPadBefore = 2;

inline float cubic(float xm1, float x0, float x1, float x2, float t) {
  const float c1 = 0.5f * (x1 - xm1);
  const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
  const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

// count frames of a stereo clip from `at` by `step`, times gain, added into out.
void runScalar(const float* data, Pos at, Pos step, int count, float* out, float gain) {
  for (int k = 0; k < count; ++k, at += step) {
    const float t = float(at & (kPosOne - 1)) * (1.0f / float(kPosOne));
    const float* p = data + ((at >> kFracBits) - 1) * 2;
    out[k * 2] += cubic(p[0], p[2], p[4], p[6], t) * gain;
    out[k * 2 + 1] += cubic(p[1], p[3], p[5], p[7], t) * gain;
  }
}

#ifdef QV_REF_X86
__attribute__((target("avx2,fma"))) void runAvx2(const float* data, Pos at, Pos step, int count, float* out,
                                                 float gain) {
  const __m256 half = _mm256_set1_ps(0.5f), k15 = _mm256_set1_ps(1.5f), k2 = _mm256_set1_ps(2.0f),
               k25 = _mm256_set1_ps(2.5f), scale = _mm256_set1_ps(1.0f / float(kPosOne)),
               g = _mm256_set1_ps(gain);
  const __m256i mask = _mm256_set1_epi32(int32_t(kPosOne - 1));
  const int32_t s = int32_t(step), a = int32_t(at);
  __m256i frac = _mm256_setr_epi32(a, a, a + s, a + s, a + 2 * s, a + 2 * s, a + 3 * s, a + 3 * s);
  const __m256i fstep = _mm256_set1_epi32(int32_t(4 * step));
  int k = 0;
  for (; k + 4 <= count; k += 4, at += 4 * step) {
    const float* p0 = data + ((at >> kFracBits) - 1) * 2;
    const float* p1 = data + (((at + step) >> kFracBits) - 1) * 2;
    const float* p2 = data + (((at + 2 * step) >> kFracBits) - 1) * 2;
    const float* p3 = data + (((at + 3 * step) >> kFracBits) - 1) * 2;
    const __m256 a0 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p0)), _mm_loadu_ps(p2), 1);
    const __m256 b0 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p1)), _mm_loadu_ps(p3), 1);
    const __m256 a1 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p0 + 4)), _mm_loadu_ps(p2 + 4), 1);
    const __m256 b1 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p1 + 4)), _mm_loadu_ps(p3 + 4), 1);
    const __m256 xm1 = _mm256_shuffle_ps(a0, b0, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 x0 = _mm256_shuffle_ps(a0, b0, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 x1 = _mm256_shuffle_ps(a1, b1, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 x2 = _mm256_shuffle_ps(a1, b1, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(frac, mask)), scale);
    const __m256 c1 = _mm256_mul_ps(half, _mm256_sub_ps(x1, xm1));
    const __m256 c2 = _mm256_sub_ps(_mm256_fmadd_ps(k2, x1, _mm256_fnmadd_ps(k25, x0, xm1)), _mm256_mul_ps(half, x2));
    const __m256 c3 = _mm256_fmadd_ps(half, _mm256_sub_ps(x2, xm1), _mm256_mul_ps(k15, _mm256_sub_ps(x0, x1)));
    const __m256 y = _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_fmadd_ps(c3, t, c2), t, c1), t, x0);
    _mm256_storeu_ps(out + k * 2, _mm256_fmadd_ps(y, g, _mm256_loadu_ps(out + k * 2)));
    frac = _mm256_add_epi32(frac, fstep);
  }
  _mm256_zeroupper();  // the tail call below would skip the compiler's own
  runScalar(data, at, step, count - k, out + k * 2, gain);
}
#endif

struct RefVoice {
  const float* data;
  int64_t frames;
  Pos pos;
  Pos step;
  int group;
};

class ReferenceMix {
 public:
  explicit ReferenceMix(const std::vector<ClipPtr>& clips) {
    // Each clip with its loop's other end copied around it, so no neighbour is ever outside.
    for (const ClipPtr& c : clips) {
      const int64_t n = c->frames();
      std::vector<float> p(size_t(n + kPadBefore + 3) * 2);
      for (int64_t f = -kPadBefore; f < n + 3; ++f) {
        const int64_t src = ((f % n) + n) % n;
        p[size_t(f + kPadBefore) * 2] = c->samples()[src * 2];
        p[size_t(f + kPadBefore) * 2 + 1] = c->samples()[src * 2 + 1];
      }
      padded_.push_back(std::move(p));
    }
    for (int i = 0; i < kVoices; ++i) {
      const size_t c = size_t(i % 8);
      const Pos step = Pos(std::llround(double(kRates[i % 3]) * double(kPosOne)));
      voices_.push_back({padded_[c].data() + kPadBefore * 2, clips[c]->frames(), 0, step, i % 2});
    }
    const double w0 = 2.0 * std::numbers::pi * kCutoff / 44100.0;
    const double alpha = std::sin(w0) / (2.0 * std::numbers::sqrt2 / 2.0);
    const double a0 = 1.0 + alpha;
    b0_ = (1.0 - std::cos(w0)) / 2.0 / a0;
    b1_ = (1.0 - std::cos(w0)) / a0;
    a1_ = -2.0 * std::cos(w0) / a0;
    a2_ = (1.0 - alpha) / a0;
#ifdef QV_REF_X86
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) run_ = runAvx2;
#endif
  }

  void block(float* out) {
    for (auto& g : groups_) std::fill(std::begin(g), std::end(g), 0.0f);
    for (RefVoice& v : voices_) {
      float* o = groups_[v.group];
      const Pos len = Pos(v.frames) << kFracBits;
      for (int i = 0; i < kFrames;) {
        // Frames before the position leaves the clip; the padding covers the neighbours.
        int run = kFrames - i;
        if (v.step > 0) run = int(std::min<Pos>(run, (len - 1 - v.pos) / v.step + 1));
        if (v.step < 0) run = int(std::min<Pos>(run, v.pos / -v.step + 1));
        run_(v.data, v.pos, v.step, run, o + i * 2, kVolume);
        v.pos += Pos(run) * v.step;
        v.pos %= len;
        if (v.pos < 0) v.pos += len;
        i += run;
      }
    }
    for (int g = 0; g < 2; ++g) biquad(g);
    for (int i = 0; i < kFrames * 2; ++i) out[i] = groups_[0][i] + groups_[1][i];
  }

 private:
  void biquad(int g) {
    float* p = groups_[g];
    double z1l = z_[g][0], z2l = z_[g][1], z1r = z_[g][2], z2r = z_[g][3];
    for (int i = 0; i < kFrames; ++i) {
      const double xl = p[i * 2], xr = p[i * 2 + 1];
      const double yl = b0_ * xl + z1l, yr = b0_ * xr + z1r;
      z1l = b1_ * xl - a1_ * yl + z2l;
      z1r = b1_ * xr - a1_ * yr + z2r;
      z2l = b0_ * xl - a2_ * yl;
      z2r = b0_ * xr - a2_ * yr;
      p[i * 2] = float(yl);
      p[i * 2 + 1] = float(yr);
    }
    z_[g][0] = z1l, z_[g][1] = z2l, z_[g][2] = z1r, z_[g][3] = z2r;
  }

  std::vector<std::vector<float>> padded_;
  std::vector<RefVoice> voices_;
  void (*run_)(const float*, Pos, Pos, int, float*, float) = runScalar;
  alignas(32) float groups_[2][kFrames * 2]{};
  double b0_, b1_, a1_, a2_;
  double z_[2][4]{};
};

// The engine with the reference's mix: two low-pass groups, no limiter.
struct PlainEngine {
  explicit PlainEngine(const std::vector<ClipPtr>& clips, int voiceCount = kVoices)
      : engine(AudioEngine::Options{AudioSettings{44100, kFrames, 2}, AudioDeviceKind::Offline, false}) {
    audio::EngineMixer& mixer = engine.mixer();
    const audio::EngineMixer::GroupId a = mixer.addGroup("a");
    const audio::EngineMixer::GroupId b = mixer.addGroup("b");
    mixer.addEffect(a, EffectKind::LowPass);
    mixer.addEffect(b, EffectKind::LowPass);
    VoiceTable& vt = engine.voices();
    for (int i = 0; i < voiceCount; ++i) {
      VoiceId v = vt.create();
      vt.setClip(v, clips[size_t(i % 8)]);
      vt.setLoop(v, true);
      vt.setPitch(v, kRates[i % 3]);
      vt.setVolume(v, kVolume);
      vt.setOutputGroup(v, i % 2 ? b : a);
      vt.play(v);
      if (i % 1000 == 999) {  // a frame's commands fit the ring
        engine.endFrame();
        std::vector<float> block(kFrames * 2);
        engine.offline()->render(block.data(), kFrames);
        engine.beginFrame();
      }
    }
    engine.endFrame();
  }
  AudioEngine engine;
};

std::vector<ClipPtr> clips8() {
  std::vector<ClipPtr> clips;
  for (int i = 0; i < 8; ++i) clips.push_back(benchClip(i));
  return clips;
}

void rateCounters(benchmark::State& state, int64_t blocks, int voices) {
  state.counters["realtime_x"] =
      benchmark::Counter(double(blocks) * kFrames / 44100.0, benchmark::Counter::kIsRate);
  state.counters["ns_per_voice_frame"] = benchmark::Counter(
      double(blocks) * kFrames * voices * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Warms the plain engine up over `warmBlocks` blocks, then renders a block per iteration and
// reports the rates.
void renderPlainBlocks(benchmark::State& state, PlainEngine& plain, int warmBlocks, int voices) {
  std::vector<float> block(kFrames * 2);
  for (int i = 0; i < warmBlocks; ++i) plain.engine.offline()->render(block.data(), kFrames);
  int64_t blocks = 0;
  for (auto _ : state) {
    plain.engine.offline()->render(block.data(), kFrames);
    benchmark::DoNotOptimize(block.data());
    ++blocks;
  }
  rateCounters(state, blocks, voices);
}

void BM_Render64VoicesReference(benchmark::State& state) {
  const std::vector<ClipPtr> clips = clips8();
  ReferenceMix ref(clips);
  std::vector<float> a(kFrames * 2), b(kFrames * 2);
  double maxDiff = 0.0;
  {
    PlainEngine plain(clips);
    for (int i = 0; i < 200; ++i) {
      ref.block(a.data());
      plain.engine.offline()->render(b.data(), kFrames);
      for (size_t k = 0; k < a.size(); ++k) maxDiff = std::max(maxDiff, double(std::fabs(a[k] - b[k])));
    }
  }
  int64_t blocks = 0;
  for (auto _ : state) {
    ref.block(a.data());
    benchmark::DoNotOptimize(a.data());
    ++blocks;
  }
  rateCounters(state, blocks, kVoices);
  state.counters["max_diff"] = maxDiff;
}
BENCHMARK(BM_Render64VoicesReference)->Unit(benchmark::kMicrosecond);

void BM_Render64VoicesPlain(benchmark::State& state) {
  const std::vector<ClipPtr> clips = clips8();
  PlainEngine plain(clips);
  renderPlainBlocks(state, plain, 172, kVoices);
}
BENCHMARK(BM_Render64VoicesPlain)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The plain mix at 64, 1024 and 4096 voices: ns_per_voice_frame stays flat when the cost is
// linear in the count.
void BM_RenderVoicesPlain(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::vector<ClipPtr> clips = clips8();
  PlainEngine plain(clips, count);
  renderPlainBlocks(state, plain, 20, count);
  state.counters["voices"] = double(plain.engine.voices().liveCount());
}
BENCHMARK(BM_RenderVoicesPlain)->Arg(64)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

// The same with the clips in 16-bit storage, as the sound library decodes them: half the
// memory to read, and a widening on every load.
void BM_RenderVoicesPlainCompact(benchmark::State& state) {
  const int count = int(state.range(0));
  std::vector<ClipPtr> clips;
  for (const ClipPtr& c : clips8()) {
    ClipPtr compact = Clip::createCompact(c->name(), c->frames(), c->channels(), c->rate());
    compact->setData(std::span<const float>(c->samples(), size_t(c->sampleCount())), 0);
    clips.push_back(compact);
  }
  PlainEngine plain(clips, count);
  renderPlainBlocks(state, plain, 20, count);
}
BENCHMARK(BM_RenderVoicesPlainCompact)->Arg(64)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

// The same at 4096 voices with a voice kernel forced (2 AVX2, 3 AVX-512), for a comparison of
// the two in one run.
void BM_RenderVoicesPlainCompactKernel(benchmark::State& state) {
  if (!audio::selectVoiceKernel(audio::VoiceKernel(state.range(1)))) {
    state.SkipWithError("this machine does not run the kernel");
    return;
  }
  BM_RenderVoicesPlainCompact(state);
  audio::selectVoiceKernel(audio::bestVoiceKernel());
}
BENCHMARK(BM_RenderVoicesPlainCompactKernel)->Args({4096, 2})->Args({4096, 3})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
