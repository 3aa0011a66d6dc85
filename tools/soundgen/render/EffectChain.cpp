/*
 * Shapes a rendered buffer in place, one sample at a time, through a fixed chain of effects.
 * applyEffects first builds everything the chain needs: gateCurve turns the gate pattern into a
 * gain per frame, wobblePeriods gives a sweep period per bar, and the filters, compressor, delay
 * and reverb are set up for this call alone. One lambda then carries the whole chain and its
 * running state, so it must see the samples in order. Loops send that lambda through
 * processCircular, one-shots through processLinear.
 */
#include "tools/soundgen/render/EffectChain.h"

#include "tools/soundgen/dsp/Dynamics.h"
#include "tools/soundgen/dsp/Reverb.h"
#include "tools/soundgen/dsp/Svf.h"
#include "tools/soundgen/music/Pattern.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

namespace qv::soundgen {

namespace {

// Gate and wobble shapes are functions of the loop position, so they repeat exactly.
std::vector<float> gateCurve(const std::string& gate, const RenderContext& ctx, int64_t frames) {
  // Starts at zero, so frames that no hit covers are silent; a rest in the pattern needs no code
  // of its own.
  std::vector<float> curve(static_cast<size_t>(frames), 0.0f);
  const double fpb = ctx.framesPerBeat();
  const auto hits = parsePattern(gate, ctx.bars);
  for (const Hit& h : hits) {
    const int64_t start = std::llround(h.beat * fpb);
    const int64_t len = std::max<int64_t>(1, std::llround(h.lengthBeats * fpb));
    // Short ramps at both ends: a hard gate clicks.
    const int64_t ramp = std::min<int64_t>(len / 4, 220);
    for (int64_t i = 0; i < len; ++i) {
      // Accents above 1 are capped, so the gate can only lower the signal.
      float g = h.velocity > 1.0f ? 1.0f : h.velocity;
      // Hits under 4 frames get a ramp of 0; neither branch is then taken, so nothing divides by
      // zero.
      if (i < ramp) {
        g *= static_cast<float>(i) / static_cast<float>(ramp);
      } else if (i > len - ramp) {
        g *= static_cast<float>(len - i) / static_cast<float>(ramp);
      }
      // A hit held past the end wraps to the start of the loop, and where two hits overlap the
      // louder one wins instead of the sum.
      const int64_t j = (start + i) % frames;
      curve[static_cast<size_t>(j)] = std::max(curve[static_cast<size_t>(j)], g);
    }
  }
  return curve;
}

std::vector<double> wobblePeriods(const std::string& periodsText, int bars) {
  std::vector<double> periods;
  std::istringstream in(periodsText);
  double v = 0.0;
  while (in >> v) {
    // The lower bound keeps the period above zero, because the chain divides by it.
    periods.push_back(std::max(0.0625, v));
  }
  if (periods.empty()) {
    periods.push_back(1.0);
  }
  std::vector<double> perBar;
  for (int b = 0; b < bars; ++b) {
    // Periods repeat in turn: "1 0.5" over four bars gives 1, 0.5, 1, 0.5.
    perBar.push_back(periods[static_cast<size_t>(b) % periods.size()]);
  }
  return perBar;
}

}  // namespace

void applyEffects(StereoBuffer& buf, const LoopFx& fx, const RenderContext& ctx) {
  const int64_t frames = buf.frames();
  // The chain takes positions modulo frames, so an empty buffer has to leave here.
  if (frames == 0) {
    return;
  }
  const double fpb = ctx.framesPerBeat();
  std::vector<float> gate;
  if (!fx.gate.empty()) {
    gate = gateCurve(fx.gate, ctx, frames);
  }
  const std::vector<double> wobble = wobblePeriods(fx.wobbleBeats, ctx.bars + 8);

  Svf hpL, hpR, lpL, lpR, wobL, wobR, dcL, dcR, dc2L, dc2R;
  // Every clip loses its DC and everything below about 30 Hz (a 4th-order Butterworth
  // high-pass, two sections): it wastes headroom and small speakers do not play it.
  dcL.set(30.0, 0.5412);
  dcR.set(30.0, 0.5412);
  dc2L.set(30.0, 1.3066);
  dc2R.set(30.0, 1.3066);
  hpL.set(fx.highPass, 0.7);
  hpR.set(fx.highPass, 0.7);
  lpL.set(fx.lowPass > 0 ? fx.lowPass : 20000.0, 0.7);
  lpR.set(fx.lowPass > 0 ? fx.lowPass : 20000.0, 0.7);
  std::optional<Compressor> comp;
  if (fx.compress > 0.0f) {
    // One amount drives three settings: at 0.5 they come out as -15, 4 and 1.5.
    comp.emplace(-8.0f - 14.0f * fx.compress, 2.0f + 4.0f * fx.compress, 0.004f, 0.12f, 3.0f * fx.compress);
  }
  std::optional<PingPongDelay> delay;
  if (fx.delay > 0.0f) {
    delay.emplace(std::lround(fx.delayBeats * fpb), fx.delayFeedback, 4500.0f);
  }
  std::optional<Reverb> reverb;
  if (fx.reverb > 0.0f) {
    reverb.emplace(fx.reverbSize, 0.45f, 1.0f);
  }
  // Tape wow: a short modulated delay line; its LFO period divides the loop exactly.
  std::vector<float> wowL, wowR;
  size_t wowPos = 0;
  const size_t wowLen = 2048;
  if (fx.wowFlutter > 0.0f) {
    wowL.assign(wowLen, 0.0f);
    wowR.assign(wowLen, 0.0f);
  }
  const double wowPeriodFrames = 2.0 * fpb;
  float crushHoldL = 0.0f, crushHoldR = 0.0f;

  auto chain = [&](float& l, float& r, int64_t i) {
    l = dc2L.high(dcL.high(l));
    r = dc2R.high(dcR.high(r));
    if (fx.highPass > 0.0f) {
      l = hpL.high(l);
      r = hpR.high(r);
    }
    // The cutoff is recomputed on every eighth frame only, since cos and pow are costly; the
    // filter itself runs on each frame.
    if (fx.wobbleDepth > 0.0f && i % 8 == 0) {
      const double beat = static_cast<double>(i) / fpb;
      const int bar = static_cast<int>(beat / 4.0);
      const double period = wobble[static_cast<size_t>(bar) % wobble.size()];
      const double phase = std::fmod(beat, period) / period;
      const double lfo = 0.5 - 0.5 * std::cos(2.0 * kPi * phase);
      // The depth counts octaves. With a cutoff of 200 and a depth of 3, the sweep starts at 200,
      // reaches 1600 halfway through the period and returns to 200.
      const double cut = fx.wobbleCutoff * std::pow(2.0, fx.wobbleDepth * lfo);
      wobL.set(cut, 2.2);
      wobR.set(cut, 2.2);
    }
    if (fx.wobbleDepth > 0.0f) {
      l = wobL.low(l);
      r = wobR.low(r);
    }
    if (fx.lowPass > 0.0f) {
      l = lpL.low(l);
      r = lpR.low(r);
    }
    if (!gate.empty()) {
      const float g = gate[static_cast<size_t>(i % frames)];
      l *= g;
      r *= g;
    }
    if (fx.pump > 0.0f) {
      // Duck quickly (6 ms, like a fast compressor attack: an instant drop clicks),
      // then swell back over half a beat.
      const double t = std::fmod(static_cast<double>(i), fpb) / kSampleRate;
      // At 120 BPM duck climbs from 0 to 1 in 6 ms and is back at 0 about 0.28 s into the beat; a
      // pump of 0.6 gives a gain of 0.4 at the deepest point. Without the max, the square would
      // rise again after the release.
      const double attack = 0.006;
      const double release = 0.55 * fpb / kSampleRate;
      const double duck =
          t < attack ? t / attack : std::pow(std::max(0.0, 1.0 - (t - attack) / release), 2.0);
      const float g = static_cast<float>(1.0 - fx.pump * duck);
      l *= g;
      r *= g;
    }
    if (fx.drive > 0.0f) {
      l = saturate(l, fx.drive);
      r = saturate(r, fx.drive);
    }
    if (comp) {
      comp->process(l, r);
    }
    if (delay) {
      float dl = 0.0f, dr = 0.0f;
      delay->process(l, r, dl, dr);
      l += dl * fx.delay;
      r += dr * fx.delay;
    }
    if (reverb) {
      // The dry signal keeps its full level and the wet part is added to it. Coming after the
      // delay, the reverb also takes in the echoes.
      float wl = 0.0f, wr = 0.0f;
      reverb->process(l, r, wl, wr);
      l += wl * fx.reverb;
      r += wr * fx.reverb;
    }
    if (fx.width != 1.0f) {
      // Only the difference between the channels is scaled: 0 gives mono, 2 doubles the side
      // signal.
      const float mid = (l + r) * 0.5f;
      const float side = (l - r) * 0.5f * fx.width;
      l = mid + side;
      r = mid - side;
    }
    if (fx.wowFlutter > 0.0f) {
      wowL[wowPos] = l;
      wowR[wowPos] = r;
      // The depth is given in cents of pitch. A moving delay shifts pitch by its rate of change,
      // so the swing in frames is the cents as a ratio times period / 2 pi: 10 cents over 44100
      // frames is about 40 frames. The swing has to stay below 400, or the read point overtakes
      // the write point.
      const double depthFrames = fx.wowFlutter / 1200.0 * std::log(2.0) * wowPeriodFrames / (2.0 * kPi);
      const double d = 400.0 + depthFrames * std::sin(2.0 * kPi * static_cast<double>(i) / wowPeriodFrames);
      // Adding wowLen keeps the position positive before the unsigned cast: at wowPos 0 and a
      // delay of 400 it reads at 1648.
      const double readPos = static_cast<double>(wowPos) + wowLen - d;
      const size_t i0 = static_cast<size_t>(readPos) % wowLen;
      const size_t i1 = (i0 + 1) % wowLen;
      const float frac = static_cast<float>(readPos - std::floor(readPos));
      l = wowL[i0] + (wowL[i1] - wowL[i0]) * frac;
      r = wowR[i0] + (wowR[i1] - wowR[i0]) * frac;
      wowPos = (wowPos + 1) % wowLen;
    }
    if (fx.bitCrush > 0.0f) {
      // An amount of 0.5 gives 512 steps per unit and holds each value for 2 frames; 1.0 gives 64
      // steps and 3 frames. The amount is also the share of the crushed signal in the mix.
      const float steps = std::pow(2.0f, 12.0f - 6.0f * fx.bitCrush);
      const int hold = 1 + static_cast<int>(2.0f * fx.bitCrush);
      if (i % hold == 0) {
        crushHoldL = std::round(l * steps) / steps;
        crushHoldR = std::round(r * steps) / steps;
      }
      l = l * (1.0f - fx.bitCrush) + crushHoldL * fx.bitCrush;
      r = r * (1.0f - fx.bitCrush) + crushHoldR * fx.bitCrush;
    }
  };
  if (ctx.loop) {
    processCircular(buf, chain);
  } else {
    processLinear(buf, chain);
  }
}

}  // namespace qv::soundgen
