#include "platform/dsp/ReverbUnit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace qv {
namespace {

constexpr EffectParamInfo kParams[] = {
    {"room", -10000.0f, 2000.0f, 0.0f},   {"reflections", -10000.0f, 2000.0f, 0.0f},
    {"reverb", -10000.0f, 2000.0f, 0.0f}, {"dry", -10000.0f, 2000.0f, 0.0f},
    {"decayTime", 0.1f, 20.0f, 1.5f},     {"damping", 0.0f, 1.0f, 0.5f},
    {"match", 0.0f, 1.0f, 0.0f},
};

// Freeverb's tunings at 44.1 kHz; the right channel is spread by 23 samples so the two tails
// decorrelate into a wide image.
constexpr int kCombTuning[ReverbUnit::kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassTuning[ReverbUnit::kAllPasses] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kTapMs[2][ReverbUnit::kTaps] = {{7.1f, 11.3f, 17.9f, 23.5f, 31.7f, 41.3f},
                                                {8.9f, 13.7f, 19.3f, 29.1f, 37.3f, 43.9f}};
constexpr float kInputGain = 0.015f;
constexpr float kLateScale = 3.0f;
// The corner of the reflections' low-pass (two poles): -0.3 dB at 1 kHz, -1.9 dB at 2.5 kHz,
// -5.7 dB at 5 kHz, -12.5 dB at 10 kHz (at 44.1 kHz).
constexpr double kWallHz = 5000.0;
constexpr float kRungOut = 1e-8f;

int scaled(int samplesAt44k, int rate) { return std::max(1, samplesAt44k * rate / 44100); }

}  // namespace

ReverbUnit::ReverbUnit(int sampleRate)
    : sampleRate_(sampleRate), match_(sampleRate), gainGlide_(float(1.0 - std::exp(-1.0 / (0.005 * sampleRate)))) {
  initTargets();
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < kCombs; ++i)
      combs_[ch][i].buffer.assign(size_t(scaled(kCombTuning[i] + ch * kStereoSpread, sampleRate)), 0.0f);
    for (int i = 0; i < kAllPasses; ++i) {
      allPasses_[ch][i].buffer.assign(size_t(scaled(kAllPassTuning[i] + ch * kStereoSpread, sampleRate)),
                                      0.0f);
      allPasses_[ch][i].feedback = 0.5f;
    }
    for (int t = 0; t < kTaps; ++t) tapDelay_[ch][t] = int(kTapMs[ch][t] * sampleRate / 1000.0f);
  }
  for (int t = 0; t < kTaps; ++t) tapGain_[t] = 0.7f * std::pow(0.8f, float(t));
  early_.assign(size_t(sampleRate / 20 + 1 + kChunk), 0.0f);  // 50 ms covers the longest tap
  wallCoef_ = float(1.0 - std::exp(-2.0 * std::numbers::pi * kWallHz / sampleRate));
  // The longest way through: the reflection history, the longest comb and every all-pass.
  ringFrames_ = int(early_.size()) + int(combs_[1][kCombs - 1].buffer.size());
  for (const ReverbLine& ap : allPasses_[1]) ringFrames_ += int(ap.buffer.size());
  for (int g = 0; g < 4; ++g) gains_[g] = gliding_[g] = gainForMillibels(target_[g]);
  damping_ = target_[kDamping];
  updateDecay(target_[kDecayTime]);
}

std::span<const EffectParamInfo> ReverbUnit::parameters() const { return kParams; }

float ReverbUnit::gainForMillibels(float mB) {
  if (mB <= -10000.0f) return 0.0f;
  return std::pow(10.0f, std::min(mB, 2000.0f) / 2000.0f);
}

void ReverbUnit::updateDecay(float decayTime) {
  decayTime = std::clamp(decayTime, 0.1f, 20.0f);
  if (decayTime == decayTime_) return;
  decayTime_ = decayTime;
  // Each comb loses 60 dB over decayTime: per pass through a line of L samples the gain is
  // 10^(-3 L / (T fs)).
  for (int ch = 0; ch < 2; ++ch)
    for (ReverbLine& comb : combs_[ch])
      comb.feedback = std::pow(10.0f, -3.0f * float(comb.buffer.size()) / (decayTime * float(sampleRate_)));
}

namespace {

// Four damped combs side by side over a chunk: each comb's state is one serial chain, so
// running four together lets the processor overlap them. Stops at the nearest wrap of the
// four lines and goes on from there. late[i] gets the combs' outputs added in order.
void combs4_rt(ReverbLine* const* c, const float* input, const float* damp, float* late, int frames) {
  float* b0 = c[0]->buffer.data();
  float* b1 = c[1]->buffer.data();
  float* b2 = c[2]->buffer.data();
  float* b3 = c[3]->buffer.data();
  const int n0 = int(c[0]->buffer.size()), n1 = int(c[1]->buffer.size()), n2 = int(c[2]->buffer.size()),
            n3 = int(c[3]->buffer.size());
  int p0 = c[0]->pos, p1 = c[1]->pos, p2 = c[2]->pos, p3 = c[3]->pos;
  float s0 = c[0]->store, s1 = c[1]->store, s2 = c[2]->store, s3 = c[3]->store;
  const float f0 = c[0]->feedback, f1 = c[1]->feedback, f2 = c[2]->feedback, f3 = c[3]->feedback;
  for (int i = 0; i < frames;) {
    const int seg = std::min({frames - i, n0 - p0, n1 - p1, n2 - p2, n3 - p3});
    int k = 0;
#if defined(__SSE2__)
    // Four frames at a time with the four combs in the lanes of one vector: the damping
    // filters' chains run side by side in one register, in the same order of operations as
    // the frame-by-frame loop below (so the same samples come out).
    __m128 s = _mm_setr_ps(s0, s1, s2, s3);
    const __m128 f = _mm_setr_ps(f0, f1, f2, f3);
    for (; k + 4 <= seg; k += 4) {
      const __m128 r0 = _mm_loadu_ps(b0 + p0 + k), r1 = _mm_loadu_ps(b1 + p1 + k), r2 = _mm_loadu_ps(b2 + p2 + k),
                   r3 = _mm_loadu_ps(b3 + p3 + k);
      __m128 l = _mm_loadu_ps(late + i + k);
      l = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(l, r0), r1), r2), r3);
      _mm_storeu_ps(late + i + k, l);
      __m128 o[4] = {r0, r1, r2, r3};
      _MM_TRANSPOSE4_PS(o[0], o[1], o[2], o[3]);  // o[j]: the four combs at frame k + j
      for (int j = 0; j < 4; ++j) {
        const float dj = damp[i + k + j];
        s = _mm_add_ps(_mm_mul_ps(o[j], _mm_set1_ps(1.0f - dj)), _mm_mul_ps(s, _mm_set1_ps(dj)));
        o[j] = _mm_add_ps(_mm_set1_ps(input[i + k + j]), _mm_mul_ps(s, f));
      }
      _MM_TRANSPOSE4_PS(o[0], o[1], o[2], o[3]);  // o[c]: comb c's new samples for the 4 frames
      _mm_storeu_ps(b0 + p0 + k, o[0]);
      _mm_storeu_ps(b1 + p1 + k, o[1]);
      _mm_storeu_ps(b2 + p2 + k, o[2]);
      _mm_storeu_ps(b3 + p3 + k, o[3]);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, s);
    s0 = lanes[0], s1 = lanes[1], s2 = lanes[2], s3 = lanes[3];
#endif
    for (; k < seg; ++k) {
      const float d = damp[i + k], keep = 1.0f - d, in = input[i + k];
      const float o0 = b0[p0 + k], o1 = b1[p1 + k], o2 = b2[p2 + k], o3 = b3[p3 + k];
      s0 = o0 * keep + s0 * d;
      s1 = o1 * keep + s1 * d;
      s2 = o2 * keep + s2 * d;
      s3 = o3 * keep + s3 * d;
      b0[p0 + k] = in + s0 * f0;
      b1[p1 + k] = in + s1 * f1;
      b2[p2 + k] = in + s2 * f2;
      b3[p3 + k] = in + s3 * f3;
      late[i + k] = late[i + k] + o0 + o1 + o2 + o3;
    }
    i += seg;
    if ((p0 += seg) == n0) p0 = 0;
    if ((p1 += seg) == n1) p1 = 0;
    if ((p2 += seg) == n2) p2 = 0;
    if ((p3 += seg) == n3) p3 = 0;
  }
  c[0]->pos = p0, c[1]->pos = p1, c[2]->pos = p2, c[3]->pos = p3;
  c[0]->store = s0, c[1]->store = s1, c[2]->store = s2, c[3]->store = s3;
}

// One all-pass over a chunk in place. At 44.1 kHz every line is longer than a chunk, so no
// frame reads what another frame of the same chunk wrote and the loop carries nothing from
// frame to frame; frames still go in order, so the shorter lines of low rates work as well.
void allPass_rt(ReverbLine& ap, float* x, int frames) {
  float* b = ap.buffer.data();
  const int n = int(ap.buffer.size());
  const float fb = ap.feedback;
  int p = ap.pos;
  for (int i = 0; i < frames;) {
    const int seg = std::min(frames - i, n - p);
    for (int k = 0; k < seg; ++k) {
      const float buffered = b[p + k];
      const float in = x[i + k];
      b[p + k] = in + buffered * fb;
      x[i + k] = buffered - in;
    }
    i += seg;
    if ((p += seg) == n) p = 0;
  }
  ap.pos = p;
}

}  // namespace

void ReverbUnit::process_rt(float* stereo, int frames) {
  const bool match = target_[kMatch] >= 0.5f;
  if (match) match_.measureInput_rt(stereo, frames);
  updateDecay(target_[kDecayTime]);
  float to[4];
  for (int g = 0; g < 4; ++g) to[g] = gainForMillibels(target_[g]);
  const float damp = std::clamp(target_[kDamping], 0.0f, 1.0f);
  // A unit whose lines have rung out and whose input is silent gives silence: a group the mix
  // sends nothing through costs a scan of its block, not a reverb's worth of work.
  const bool silentIn = std::all_of(stereo, stereo + size_t(frames) * 2, [](float v) { return v == 0.0f; });
  if (silentIn && idle_ && landed(to)) {
    std::fill_n(stereo, size_t(frames) * 2, 0.0f);
    damping_ = damp;
    if (match) match_.apply_rt(stereo, frames);
    return;
  }
  idle_ = false;
  const float dampStep = (damp - damping_) / float(frames);
  float loudest = 0.0f;
  for (int start = 0; start < frames; start += kChunk)
    loudest = std::max(loudest, processChunk_rt(stereo + start * 2, std::min(kChunk, frames - start), to, dampStep,
                                                silentIn));
  damping_ = damp;
  // Rung out: the input has been silent for longer than anything the lines hold takes to come
  // out, and what still comes out is far below anything a 24-bit file keeps (-160 dBFS).
  silentFrames_ = silentIn ? std::min(silentFrames_ + frames, ringFrames_ + 1) : 0;
  if (silentFrames_ > ringFrames_ && loudest < kRungOut) {
    clearLines_rt();
    idle_ = true;
  }
  if (match) match_.apply_rt(stereo, frames);
}

bool ReverbUnit::landed(const float* to) const {
  for (int g = 0; g < 4; ++g)
    if (gains_[g] != to[g] || gliding_[g] != to[g]) return false;
  return true;
}

float ReverbUnit::processChunk_rt(float* stereo, int frames, const float* to, float dampStep, bool measure) {
  // The chunk's mono history is written first, then each reflection tap is read over the
  // whole chunk in at most two straight runs (the history holds a chunk more than the longest
  // tap, so nothing a tap reads has been overwritten yet, and a tap shorter than a chunk at a
  // low rate reads frames of this chunk already written). The combs and all-passes then run
  // line by line over the chunk as well.
  const int earlySize = int(early_.size());
  const int first = earlyPos_;
  // The running values are kept in locals: as members, every store through a float pointer
  // would make the compiler read them back from memory frame after frame.
  float damping = damping_, wall0 = wall_[0], wall1 = wall_[1];
  const float wallCoef = wallCoef_;
  int pos = earlyPos_;
  float* history = early_.data();
  for (int i = 0; i < frames; ++i) {
    damping += dampStep;
    damp_[i] = damping;
    const float mono = (stereo[i * 2] + stereo[i * 2 + 1]) * 0.5f;
    input_[i] = mono * kInputGain;
    // Walls take some of the highs out of what they reflect: two one-pole low-passes.
    wall0 += (mono - wall0) * wallCoef;
    wall1 += (wall0 - wall1) * wallCoef;
    history[pos] = wall1;
    if (++pos == earlySize) pos = 0;
  }
  damping_ = damping, wall_[0] = wall0, wall_[1] = wall1;
  earlyPos_ = pos;
  for (int ch = 0; ch < 2; ++ch) {
    float* er = early2_[ch];
    std::fill_n(er, frames, 0.0f);
    for (int t = 0; t < kTaps; ++t) {
      const float gain = tapGain_[t];
      int at = first - tapDelay_[ch][t];
      if (at < 0) at += earlySize;
      for (int i = 0; i < frames;) {
        const int run = std::min(frames - i, earlySize - at);
        const float* from = history + at;
        for (int k = 0; k < run; ++k) er[i + k] += from[k] * gain;
        i += run;
        at = 0;
      }
    }
  }
  float loudest = 0.0f;
  for (int ch = 0; ch < 2; ++ch) {
    float* late = late_[ch];
    std::fill_n(late, frames, 0.0f);
    static_assert(kCombs % 4 == 0);
    for (int c = 0; c < kCombs; c += 4) {
      ReverbLine* four[4] = {&combs_[ch][c], &combs_[ch][c + 1], &combs_[ch][c + 2], &combs_[ch][c + 3]};
      combs4_rt(four, input_, damp_, late, frames);
    }
    for (ReverbLine& ap : allPasses_[ch]) allPass_rt(ap, late, frames);
    if (measure)
      for (int i = 0; i < frames; ++i) loudest = std::max({loudest, std::fabs(late[i]), std::fabs(early2_[ch][i])});
  }
  if (landed(to)) {
    // At rest the gains are constants and the loop is the processor's to vectorise.
    const float dry = to[3], early = to[0] * to[1], tail = to[0] * to[2] * kLateScale;
    for (int ch = 0; ch < 2; ++ch) {
      const float* e = early2_[ch];
      const float* l = late_[ch];
      for (int i = 0; i < frames; ++i) stereo[i * 2 + ch] = dry * stereo[i * 2 + ch] + early * e[i] + tail * l[i];
    }
    return loudest;
  }
  for (int i = 0; i < frames; ++i) {
    for (int g = 0; g < 4; ++g) {
      const float gliding = gliding_[g] + (to[g] - gliding_[g]) * gainGlide_;
      const float gain = gains_[g] + (gliding - gains_[g]) * gainGlide_;
      // It lands within 1e-7 of its target, or where a step rounds to nothing (which near a
      // gain of 1 is a few thousandths of a decibel short), so the gain at rest is exactly
      // its target.
      const bool close = std::fabs(to[g] - gain) < 1e-7f && std::fabs(to[g] - gliding) < 1e-7f;
      if (close || (gliding == gliding_[g] && gain == gains_[g])) {
        gains_[g] = gliding_[g] = to[g];
      } else {
        gliding_[g] = gliding;
        gains_[g] = gain;
      }
    }
    for (int ch = 0; ch < 2; ++ch) {
      const float dry = stereo[i * 2 + ch];
      stereo[i * 2 + ch] =
          gains_[3] * dry + gains_[0] * (gains_[1] * early2_[ch][i] + gains_[2] * late_[ch][i] * kLateScale);
    }
  }
  return loudest;
}

void ReverbUnit::clearLines_rt() {
  for (auto& side : combs_) {
    for (ReverbLine& l : side) {
      std::fill(l.buffer.begin(), l.buffer.end(), 0.0f);
      l.store = 0.0f;
    }
  }
  for (auto& side : allPasses_) {
    for (ReverbLine& l : side) std::fill(l.buffer.begin(), l.buffer.end(), 0.0f);
  }
  std::fill(early_.begin(), early_.end(), 0.0f);
  wall_[0] = wall_[1] = 0.0f;
}

void ReverbUnit::clear_rt() {
  clearLines_rt();
  silentFrames_ = 0;
  idle_ = true;
  match_.clear_rt();
}

}  // namespace qv
