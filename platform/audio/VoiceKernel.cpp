#include "platform/audio/VoiceKernel.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_VOICE_X86 1
#endif

namespace qv::audio {
namespace {

constexpr float kFracScale = 1.0f / float(kPosOne);
constexpr int32_t kFracMask = int32_t(kPosOne - 1);

inline float catmullRom(float xm1, float x0, float x1, float x2, float t) {
  const float c1 = 0.5f * (x1 - xm1);
  const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
  const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

// Frame by frame; also finishes the few frames the vector loops leave over. Each frame's gain
// is worked out from the run's first (gain + k * step) rather than summed up step by step, so
// every kernel gets the same gains whatever the number of frames it takes at a time.
constexpr float kFromPcm16 = 1.0f / 32768.0f;

inline float load(const float* p, int i) { return p[i]; }
inline float load(const int16_t* p, int i) { return float(p[i]) * kFromPcm16; }

template <class T>
void runScalar(const T* data, Pos at, Pos step, int from, int count, float* o, float gainL, float stepL,
               float gainR, float stepR, float env) {
  at += Pos(from) * step;
  for (int k = from; k < count; ++k, at += step) {
    const float t = float(at & (kPosOne - 1)) * kFracScale;
    const T* p = data + ((at >> kFracBits) - 1) * 2;
    const float kf = float(k);
    o[k * 2] += catmullRom(load(p, 0), load(p, 2), load(p, 4), load(p, 6), t) * ((gainL + kf * stepL) * env);
    o[k * 2 + 1] += catmullRom(load(p, 1), load(p, 3), load(p, 5), load(p, 7), t) * ((gainR + kf * stepR) * env);
  }
}

// The rest of a run from output frame `from`, in the plain loop.
void finish(const StereoRun& r, int from) {
  if (r.data16)
    runScalar(r.data16, r.at, r.step, from, r.count, r.out, r.gainL, r.stepL, r.gainR, r.stepR, r.env);
  else
    runScalar(r.data, r.at, r.step, from, r.count, r.out, r.gainL, r.stepL, r.gainR, r.stepR, r.env);
}

void kernelScalar(const StereoRun& r) { finish(r, 0); }

#ifdef QV_VOICE_X86
// Two frames a step: lanes (L, R) of frame k and (L, R) of frame k+1. Each frame's four
// neighbours are two unaligned loads; shuffles turn two frames' loads into the four taps.
// The fraction stays a vector of the positions' low 32 bits (the 20 fraction bits survive
// 32-bit wrap-around), so only the whole-frame index is worked out per frame.
// Two stereo frames from p: (L, R) of frames 0 and 1 into lo, of frames 2 and 3 into hi. A
// compact clip's eight samples are one load; each is moved into the upper half of a 32-bit
// lane (s * 65536, sign and all, in one interleave with zeros) and not scaled here: the vector
// loops fold the 1 / 32768 / 65536 into the envelope. Scaling by a power of two is exact in
// every step of the interpolation, so the result is the same as scaling first.
__attribute__((target("sse2"))) inline void loadFrames(const float* p, __m128& lo, __m128& hi) {
  lo = _mm_loadu_ps(p);
  hi = _mm_loadu_ps(p + 4);
}
__attribute__((target("sse2"))) inline void loadFrames(const int16_t* p, __m128& lo, __m128& hi) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  lo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(zero, v));
  hi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(zero, v));
}

// What the vector loops multiply the envelope by for a sample type (see loadFrames).
constexpr float loadScale(const float*) { return 1.0f; }
constexpr float loadScale(const int16_t*) { return kFromPcm16 / 65536.0f; }

template <class T>
__attribute__((target("sse2"))) void runSse2(const StereoRun& r, const T* data) {
  Pos at = r.at;
  const Pos step = r.step;
  float* o = r.out;
  const __m128 half = _mm_set1_ps(0.5f), k15 = _mm_set1_ps(1.5f), k2 = _mm_set1_ps(2.0f), k25 = _mm_set1_ps(2.5f);
  const __m128 scale = _mm_set1_ps(kFracScale), env = _mm_set1_ps(r.env * loadScale(data));
  const __m128i mask = _mm_set1_epi32(kFracMask);
  const int32_t a32 = int32_t(uint32_t(uint64_t(at))), s32 = int32_t(uint32_t(uint64_t(step)));
  __m128i frac = _mm_setr_epi32(a32, a32, int32_t(uint32_t(a32) + uint32_t(s32)), int32_t(uint32_t(a32) + uint32_t(s32)));
  const __m128i fracStep = _mm_set1_epi32(int32_t(uint32_t(s32) * 2u));
  const __m128 gain0 = _mm_setr_ps(r.gainL, r.gainR, r.gainL, r.gainR);
  const __m128 gainStep = _mm_setr_ps(r.stepL, r.stepR, r.stepL, r.stepR);
  __m128 frame = _mm_setr_ps(0.0f, 0.0f, 1.0f, 1.0f);
  const __m128 two = _mm_set1_ps(2.0f);
  int k = 0;
  for (; k + 2 <= r.count; k += 2) {
    const T* pa = data + ((at >> kFracBits) - 1) * 2;
    const T* pb = data + (((at + step) >> kFracBits) - 1) * 2;
    __m128 a0, a1, b0, b1;
    loadFrames(pa, a0, a1);
    loadFrames(pb, b0, b1);
    const __m128 xm1 = _mm_movelh_ps(a0, b0);
    const __m128 x0 = _mm_movehl_ps(b0, a0);
    const __m128 x1 = _mm_movelh_ps(a1, b1);
    const __m128 x2 = _mm_movehl_ps(b1, a1);
    const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(frac, mask)), scale);
    // The same operations in the same order as catmullRom, so the result is the plain one.
    const __m128 c1 = _mm_mul_ps(half, _mm_sub_ps(x1, xm1));
    const __m128 c2 =
        _mm_sub_ps(_mm_add_ps(_mm_sub_ps(xm1, _mm_mul_ps(k25, x0)), _mm_mul_ps(k2, x1)), _mm_mul_ps(half, x2));
    const __m128 c3 = _mm_add_ps(_mm_mul_ps(half, _mm_sub_ps(x2, xm1)), _mm_mul_ps(k15, _mm_sub_ps(x0, x1)));
    const __m128 y =
        _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(c3, t), c2), t), c1), t), x0);
    const __m128 gain = _mm_add_ps(gain0, _mm_mul_ps(frame, gainStep));
    _mm_storeu_ps(o + k * 2, _mm_add_ps(_mm_loadu_ps(o + k * 2), _mm_mul_ps(y, _mm_mul_ps(gain, env))));
    frame = _mm_add_ps(frame, two);
    frac = _mm_add_epi32(frac, fracStep);
    at += 2 * step;
  }
  finish(r, k);
}

__attribute__((target("sse2"))) void kernelSse2(const StereoRun& r) {
  if (r.data16)
    runSse2(r, r.data16);
  else
    runSse2(r, r.data);
}

// Four frames a step: the SSE2 layout twice, in the two halves of a 256-bit vector: the low
// half holds frames k and k+1, the high half k+2 and k+3. taps4 gathers the four neighbours
// of each (xm1, x0, x1, x2).
__attribute__((target("avx2,fma"))) inline void taps4(const float* p0, const float* p1, const float* p2,
                                                      const float* p3, __m256& xm1, __m256& x0, __m256& x1,
                                                      __m256& x2) {
  const __m256 a0 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p0)), _mm_loadu_ps(p2), 1);
  const __m256 b0 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p1)), _mm_loadu_ps(p3), 1);
  const __m256 a1 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p0 + 4)), _mm_loadu_ps(p2 + 4), 1);
  const __m256 b1 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p1 + 4)), _mm_loadu_ps(p3 + 4), 1);
  xm1 = _mm256_shuffle_ps(a0, b0, _MM_SHUFFLE(1, 0, 1, 0));
  x0 = _mm256_shuffle_ps(a0, b0, _MM_SHUFFLE(3, 2, 3, 2));
  x1 = _mm256_shuffle_ps(a1, b1, _MM_SHUFFLE(1, 0, 1, 0));
  x2 = _mm256_shuffle_ps(a1, b1, _MM_SHUFFLE(3, 2, 3, 2));
}
// A compact clip: a frame's two samples are one 32-bit unit, so one 32-bit interleave of the
// frames of k (and k+2) with those of k+1 (and k+3) lines up two taps at a time, which are
// then widened as loadFrames does.
__attribute__((target("avx2,fma"))) inline __m256i pair(const int16_t* lo, const int16_t* hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}
__attribute__((target("avx2,fma"))) inline __m256 widenLow(__m256i v) {
  return _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(_mm256_setzero_si256(), v));
}
__attribute__((target("avx2,fma"))) inline __m256 widenHigh(__m256i v) {
  return _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(_mm256_setzero_si256(), v));
}
__attribute__((target("avx2,fma"))) inline void taps4(const int16_t* p0, const int16_t* p1, const int16_t* p2,
                                                      const int16_t* p3, __m256& xm1, __m256& x0, __m256& x1,
                                                      __m256& x2) {
  const __m256i a = pair(p0, p2), b = pair(p1, p3);
  const __m256i near = _mm256_unpacklo_epi32(a, b);  // frames -1 and 0 of each
  const __m256i far = _mm256_unpackhi_epi32(a, b);   // frames 1 and 2
  xm1 = widenLow(near);
  x0 = widenHigh(near);
  x1 = widenLow(far);
  x2 = widenHigh(far);
}

template <class T>
__attribute__((target("avx2,fma"))) void runAvx2(const StereoRun& r, const T* data) {
  Pos at = r.at;
  const Pos step = r.step;
  float* o = r.out;
  const __m256 half = _mm256_set1_ps(0.5f), k15 = _mm256_set1_ps(1.5f), k2 = _mm256_set1_ps(2.0f),
               k25 = _mm256_set1_ps(2.5f);
  const __m256 scale = _mm256_set1_ps(kFracScale), env = _mm256_set1_ps(r.env * loadScale(data));
  const __m256i mask = _mm256_set1_epi32(kFracMask);
  const uint32_t a32 = uint32_t(uint64_t(at)), s32 = uint32_t(uint64_t(step));
  __m256i frac = _mm256_setr_epi32(int32_t(a32), int32_t(a32), int32_t(a32 + s32), int32_t(a32 + s32),
                                   int32_t(a32 + 2 * s32), int32_t(a32 + 2 * s32), int32_t(a32 + 3 * s32),
                                   int32_t(a32 + 3 * s32));
  const __m256i fracStep = _mm256_set1_epi32(int32_t(s32 * 4u));
  const __m256 gain0 = _mm256_setr_ps(r.gainL, r.gainR, r.gainL, r.gainR, r.gainL, r.gainR, r.gainL, r.gainR);
  const __m256 gainStep = _mm256_setr_ps(r.stepL, r.stepR, r.stepL, r.stepR, r.stepL, r.stepR, r.stepL, r.stepR);
  __m256 frame = _mm256_setr_ps(0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f);
  const __m256 four = _mm256_set1_ps(4.0f);
  int k = 0;
  for (; k + 4 <= r.count; k += 4) {
    const T* p0 = data + ((at >> kFracBits) - 1) * 2;
    const T* p1 = data + (((at + step) >> kFracBits) - 1) * 2;
    const T* p2 = data + (((at + 2 * step) >> kFracBits) - 1) * 2;
    const T* p3 = data + (((at + 3 * step) >> kFracBits) - 1) * 2;
    __m256 xm1, x0, x1, x2;
    taps4(p0, p1, p2, p3, xm1, x0, x1, x2);
    const __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(frac, mask)), scale);
    const __m256 c1 = _mm256_mul_ps(half, _mm256_sub_ps(x1, xm1));
    const __m256 c2 = _mm256_sub_ps(_mm256_fmadd_ps(k2, x1, _mm256_fnmadd_ps(k25, x0, xm1)), _mm256_mul_ps(half, x2));
    const __m256 c3 = _mm256_fmadd_ps(half, _mm256_sub_ps(x2, xm1), _mm256_mul_ps(k15, _mm256_sub_ps(x0, x1)));
    // At t = 0 every multiply-add below returns its addend exactly: the sample passes as is.
    const __m256 y = _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_fmadd_ps(c3, t, c2), t, c1), t, x0);
    const __m256 gain = _mm256_fmadd_ps(frame, gainStep, gain0);
    _mm256_storeu_ps(o + k * 2, _mm256_fmadd_ps(y, _mm256_mul_ps(gain, env), _mm256_loadu_ps(o + k * 2)));
    frame = _mm256_add_ps(frame, four);
    frac = _mm256_add_epi32(frac, fracStep);
    at += 4 * step;
  }
  // Leave no dirty upper halves behind: the compiler turns the call below into a jump and
  // skips its own vzeroupper, and every SSE instruction after that (the effects, the rest of
  // the engine) would run at a fraction of its speed.
  _mm256_zeroupper();
  finish(r, k);
}

__attribute__((target("avx2,fma"))) void kernelAvx2(const StereoRun& r) {
  if (r.data16)
    runAvx2(r, r.data16);
  else
    runAvx2(r, r.data);
}

// Eight frames a step in 512 bits. One load brings sixteen source frames (widened once for a
// compact clip) into two vectors; every output frame's four taps are picked out of those with
// one two-source permute each, at indices worked out from the fraction vector. That reaches
// the taps of eight frames while the step, up or down, stays under 12/7 of a frame (a frame's
// taps and the seven after it then lie inside the sixteen); a faster voice takes the AVX2
// loop. The load is masked at the last frame the run reads, so it never touches memory past
// what the plain loop would read.
constexpr Pos kMaxAvx512Step = (12 * kPosOne - 1) / 7;

// GCC 12's AVX-512 headers start several intrinsics from an undefined vector, which its
// flow analysis reports as uninitialised once they are inlined here.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"

__attribute__((target("avx512f,avx512bw"))) inline void loadSixteen(const float* p, int frames, __m512& lo,
                                                                     __m512& hi) {
  if (frames >= 16) {
    lo = _mm512_loadu_ps(p);
    hi = _mm512_loadu_ps(p + 16);
    return;
  }
  const int floats = 2 * frames;
  lo = _mm512_maskz_loadu_ps(__mmask16(floats >= 16 ? 0xFFFFu : (1u << floats) - 1u), p);
  hi = floats > 16 ? _mm512_maskz_loadu_ps(__mmask16((1u << (floats - 16)) - 1u), p + 16) : _mm512_setzero_ps();
}
__attribute__((target("avx512f,avx512bw"))) inline void loadSixteen(const int16_t* p, int frames, __m512& lo,
                                                                     __m512& hi) {
  const __m512i v = frames >= 16 ? _mm512_loadu_si512(p)
                                 : _mm512_maskz_loadu_epi16(__mmask32((uint64_t(1) << (2 * frames)) - 1u), p);
  lo = _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm512_castsi512_si256(v)));
  hi = _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(v, 1)));
}
// The widening above is a plain sign extension: a compact sample comes out as s, not s * 65536.
constexpr float loadScale512(const float*) { return 1.0f; }
constexpr float loadScale512(const int16_t*) { return kFromPcm16; }

template <class T>
__attribute__((target("avx512f,avx512bw,fma"))) void runAvx512(const StereoRun& r, const T* data) {
  const Pos step = r.step;
  // The last frame any output frame of the run reads (its x2), and the run's first whole frame.
  const Pos last = r.at + Pos(r.count - 1) * step;
  const Pos highest = (std::max(r.at, last) >> kFracBits) + 2;
  float* o = r.out;
  const __m512 half = _mm512_set1_ps(0.5f), k15 = _mm512_set1_ps(1.5f), k2 = _mm512_set1_ps(2.0f),
               k25 = _mm512_set1_ps(2.5f);
  const __m512 scale = _mm512_set1_ps(kFracScale), env = _mm512_set1_ps(r.env * loadScale512(data));
  const __m512i mask = _mm512_set1_epi32(kFracMask);
  const int32_t s32 = int32_t(step);
  // Lane 2j and 2j+1 hold output frame j's left and right.
  const __m512i frameOfLane = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
  const __m512i laneStep = _mm512_mullo_epi32(frameOfLane, _mm512_set1_epi32(s32));
  const __m512i channel = _mm512_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  const __m512i two = _mm512_set1_epi32(2);
  const __m512 gain0 = _mm512_setr_ps(r.gainL, r.gainR, r.gainL, r.gainR, r.gainL, r.gainR, r.gainL, r.gainR,
                                      r.gainL, r.gainR, r.gainL, r.gainR, r.gainL, r.gainR, r.gainL, r.gainR);
  const __m512 gainStep = _mm512_setr_ps(r.stepL, r.stepR, r.stepL, r.stepR, r.stepL, r.stepR, r.stepL, r.stepR,
                                         r.stepL, r.stepR, r.stepL, r.stepR, r.stepL, r.stepR, r.stepL, r.stepR);
  __m512 frame = _mm512_cvtepi32_ps(frameOfLane);
  const __m512 eight = _mm512_set1_ps(8.0f);
  Pos at = r.at;
  int k = 0;
  for (; k + 8 <= r.count; k += 8, at += 8 * step) {
    // Positions relative to this step's first whole frame: exact, as the plain loop's running
    // sum is (at + j * step splits into whole frames and fraction the same way).
    const int32_t f0 = int32_t(at & (kPosOne - 1));
    const __m512i rel = _mm512_add_epi32(_mm512_set1_epi32(f0), laneStep);
    const __m512i whole = _mm512_srai_epi32(rel, kFracBits);
    const int32_t lowest = step >= 0 ? 0 : (f0 + 7 * s32) >> kFracBits;
    const Pos base = (at >> kFracBits) - 1 + lowest;
    const __m512i xm1Index =
        _mm512_add_epi32(_mm512_slli_epi32(_mm512_sub_epi32(whole, _mm512_set1_epi32(lowest)), 1), channel);
    __m512 lo, hi;
    loadSixteen(data + base * 2, int(std::min<Pos>(16, highest - base + 1)), lo, hi);
    const __m512 xm1 = _mm512_permutex2var_ps(lo, xm1Index, hi);
    const __m512i x0Index = _mm512_add_epi32(xm1Index, two);
    const __m512 x0 = _mm512_permutex2var_ps(lo, x0Index, hi);
    const __m512i x1Index = _mm512_add_epi32(x0Index, two);
    const __m512 x1 = _mm512_permutex2var_ps(lo, x1Index, hi);
    const __m512 x2 = _mm512_permutex2var_ps(lo, _mm512_add_epi32(x1Index, two), hi);
    const __m512 t = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_and_si512(rel, mask)), scale);
    const __m512 c1 = _mm512_mul_ps(half, _mm512_sub_ps(x1, xm1));
    const __m512 c2 = _mm512_sub_ps(_mm512_fmadd_ps(k2, x1, _mm512_fnmadd_ps(k25, x0, xm1)), _mm512_mul_ps(half, x2));
    const __m512 c3 = _mm512_fmadd_ps(half, _mm512_sub_ps(x2, xm1), _mm512_mul_ps(k15, _mm512_sub_ps(x0, x1)));
    const __m512 y = _mm512_fmadd_ps(_mm512_fmadd_ps(_mm512_fmadd_ps(c3, t, c2), t, c1), t, x0);
    const __m512 gain = _mm512_fmadd_ps(frame, gainStep, gain0);
    _mm512_storeu_ps(o + k * 2, _mm512_fmadd_ps(y, _mm512_mul_ps(gain, env), _mm512_loadu_ps(o + k * 2)));
    frame = _mm512_add_ps(frame, eight);
  }
  // As in the AVX2 loop: no dirty upper halves for the SSE code after it.
  _mm256_zeroupper();
  finish(r, k);
}

__attribute__((target("avx512f,avx512bw,fma"))) void kernelAvx512(const StereoRun& r) {
  if (r.step > kMaxAvx512Step || r.step < -kMaxAvx512Step) {
    kernelAvx2(r);
  } else if (r.data16) {
    runAvx512(r, r.data16);
  } else {
    runAvx512(r, r.data);
  }
}
#pragma GCC diagnostic pop
#endif

using KernelFn = void (*)(const StereoRun&);

KernelFn kernelFor(VoiceKernel k) {
#ifdef QV_VOICE_X86
  if (k == VoiceKernel::Avx512) return kernelAvx512;
  if (k == VoiceKernel::Avx2) return kernelAvx2;
  if (k == VoiceKernel::Sse2) return kernelSse2;
#endif
  (void)k;
  return kernelScalar;
}

void resolveAndRun(const StereoRun& r);

std::atomic<KernelFn> gKernel{resolveAndRun};
std::atomic<VoiceKernel> gActive{VoiceKernel::Scalar};

// The first run picks the best kernel; later runs call it directly.
void resolveAndRun(const StereoRun& r) {
  const VoiceKernel best = bestVoiceKernel();
  gActive.store(best, std::memory_order_relaxed);
  KernelFn fn = kernelFor(best);
  KernelFn expected = resolveAndRun;
  // A test may have chosen a kernel meanwhile; its choice stands.
  if (!gKernel.compare_exchange_strong(expected, fn, std::memory_order_acq_rel)) fn = expected;
  fn(r);
}

}  // namespace

void addStereoRun_rt(const StereoRun& r) { gKernel.load(std::memory_order_acquire)(r); }

bool voiceKernelAvailable(VoiceKernel kernel) {
  switch (kernel) {
    case VoiceKernel::Scalar:
      return true;
#ifdef QV_VOICE_X86
    case VoiceKernel::Sse2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("sse2");
    case VoiceKernel::Avx2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case VoiceKernel::Avx512:
      // The AVX2 loop takes the fast voices, so it must run too.
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#endif
    default:
      return false;
  }
}

VoiceKernel bestVoiceKernel() {
  if (voiceKernelAvailable(VoiceKernel::Avx512)) return VoiceKernel::Avx512;
  if (voiceKernelAvailable(VoiceKernel::Avx2)) return VoiceKernel::Avx2;
  if (voiceKernelAvailable(VoiceKernel::Sse2)) return VoiceKernel::Sse2;
  return VoiceKernel::Scalar;
}

VoiceKernel activeVoiceKernel() {
  if (gKernel.load(std::memory_order_acquire) == resolveAndRun) return bestVoiceKernel();
  return gActive.load(std::memory_order_relaxed);
}

bool selectVoiceKernel(VoiceKernel kernel) {
  if (!voiceKernelAvailable(kernel)) return false;
  gActive.store(kernel, std::memory_order_relaxed);
  gKernel.store(kernelFor(kernel), std::memory_order_release);
  return true;
}

}  // namespace qv::audio
