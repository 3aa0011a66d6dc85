/*
 * Turns a drum description and a velocity into one mono buffer. renderDrum is the way in:
 * renderHit adjusts tone and level and picks a generator by kind, then fadeEnd tapers what comes
 * back. The generators share a pattern: size the buffer from the decay, set up fresh filters or
 * oscillators, then compute each sample from its time t. Nothing is kept between calls except the
 * state of the caller's Rng, so adding or removing a draw shifts the numbers that later hits get
 * from it.
 */
#include "tools/soundgen/dsp/DrumSynth.h"

#include "tools/soundgen/dsp/Dynamics.h"
#include "tools/soundgen/dsp/Oscillator.h"
#include "tools/soundgen/dsp/Svf.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::soundgen {

namespace {

// Falls from 1 at t = 0 to exp(-5), about 0.0067 or -43 dB, at t = seconds. The floor of 0.1 ms
// keeps a zero decay from dividing by zero.
float expDecay(double t, double seconds) {
  return static_cast<float>(std::exp(-5.0 * t / std::max(1e-4, seconds)));
}

// The extra frame means that a length of zero seconds still gives one sample.
Mono allocate(double seconds) { return Mono(static_cast<size_t>(seconds * kSampleRate) + 1, 0.0f); }

// Kicks: the pitch sweep gives the punch, the click the definition on small speakers.
Mono kick(const DrumSound& s, float vel, Rng& rng, bool sub) {
  const double endHz = s.pitchHz > 0 ? s.pitchHz : (sub ? 49.0 : 52.0);
  // With the default pitch the plain kick starts at 52 * 4.2 = 218.4 Hz and the sub at 49 * 3.2 =
  // 156.8 Hz; both then approach endHz exponentially.
  const double startHz = endHz * (sub ? 3.2 : 4.2);
  const double pitchTau = sub ? 0.045 : 0.028;
  const double decay = (sub ? 1.2 : 0.42) * s.decay;
  Mono out = allocate(decay + 0.02);
  double phase = 0.0;
  Svf clickFilter;
  clickFilter.set(2500.0 + 4000.0 * s.tone, 0.7);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double hz = endHz + (startHz - endHz) * std::exp(-t / pitchTau);
    // Phase is counted in cycles and summed step by step because the pitch changes; sin(2 * pi *
    // hz * t) with a moving hz would give the wrong pitch.
    phase += hz / kSampleRate;
    // A short hold before the decay keeps the body round rather than plucky.
    const double hold = sub ? 0.06 : 0.03;
    const float amp = t < hold ? 1.0f : expDecay(t - hold, decay);
    float v = static_cast<float>(std::sin(2.0 * kPi * phase)) * amp;
    const float clickEnv = expDecay(t, 0.006);
    v += s.click * 0.5f * clickFilter.band(rng.bipolar()) * clickEnv;
    v = saturate(v * 1.1f, s.drive + (sub ? 0.3f : 0.15f));
    // Fade the first samples in: the sine starts at zero, the click must not step.
    const float fadeIn = std::min(1.0f, static_cast<float>(i) / 24.0f);
    out[i] = v * fadeIn * vel;
  }
  return out;
}

Mono snare(const DrumSound& s, float vel, Rng& rng) {
  const double tone = s.pitchHz > 0 ? s.pitchHz : 190.0;
  const double decay = 0.22 * s.decay;
  Mono out = allocate(decay + 0.05);
  Svf noiseBand;
  noiseBand.set(1800.0 + 3500.0 * s.tone, 0.6);
  Svf air;
  air.set(7000.0, 0.7);
  double p1 = 0.0, p2 = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Both modes start at 1.5 times their pitch and settle with a 10 ms time constant, so the
    // default 190 Hz mode begins at 285 Hz.
    const double drop = 1.0 + 0.5 * std::exp(-t / 0.01);
    p1 += tone * drop / kSampleRate;
    p2 += tone * 1.62 * drop / kSampleRate;
    const float body = static_cast<float>(0.6 * std::sin(2 * kPi * p1) + 0.35 * std::sin(2 * kPi * p2)) *
                       expDecay(t, 0.09 * s.decay);
    // One draw feeds both filters, so the band and the air are two colours of the same noise.
    const float n = rng.bipolar();
    const float noise = (noiseBand.band(n) * 1.2f + air.high(n) * 0.35f * s.tone) * expDecay(t, decay);
    out[i] =
        saturate(body * 0.8f + noise, 0.2f + s.drive) * vel * std::min(1.0f, static_cast<float>(i) / 8.0f);
  }
  return out;
}

Mono clap(const DrumSound& s, float vel, Rng& rng) {
  const double decay = 0.28 * s.decay;
  Mono out = allocate(decay + 0.06);
  Svf band;
  band.set(1100.0 + 700.0 * s.tone, 1.4);
  Svf high;
  high.set(600.0, 0.7);
  constexpr std::array<double, 4> flams = {0.0, 0.011, 0.021, 0.032};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    float env = 0.0f;
    for (double f : flams) {
      if (t >= f) {
        // The loudest flam wins instead of the sum, so overlapping flams never push the envelope
        // above 1. When the second starts at 11 ms, the first has fallen to exp(-5 * 11 / 12),
        // about 0.01, which makes the restart clearly audible.
        env = std::max(env, expDecay(t - f, 0.012));
      }
    }
    if (t >= flams.back()) {
      // The tail starts with the last flam at 0.55 of its level. With s.decay at 1 it overtakes
      // that 12 ms flam after about 1.5 ms.
      env = std::max(env, 0.55f * expDecay(t - flams.back(), decay));
    }
    const float n = high.high(rng.bipolar());
    out[i] = band.band(n) * 2.2f * env * vel;
  }
  return out;
}

// The classic metallic hat: six square partials at inharmonic ratios, high-passed.
Mono metal(const DrumSound& s, float vel, Rng& rng, double decay, double centre, float noiseMix) {
  constexpr std::array<double, 6> partials = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  // pitchHz scales the whole set by its lowest partial, so the ratios stay the same. The loop
  // multiplies by 4 as well: a pitchHz of 205.3 gives mult 1 and a lowest oscillator at 821.2 Hz.
  const double mult = s.pitchHz > 0 ? s.pitchHz / 205.3 : 1.0;
  Mono out = allocate(decay + 0.02);
  std::array<Oscillator, 6> osc;
  for (size_t k = 0; k < osc.size(); ++k) {
    // Random start phases give each hit a different beating pattern between the partials.
    osc[k] = Oscillator(Wave::Square, rng.uniform());
  }
  Svf band;
  band.set(centre * (0.8 + 0.4 * s.tone), 0.9);
  Svf high;
  high.set(centre * 0.6, 0.7);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    float m = 0.0f;
    for (size_t k = 0; k < osc.size(); ++k) {
      m += osc[k].next(partials[k] * mult * 4.0);
    }
    // Dividing by 6 averages the partials, so noiseMix crossfades between two sources of
    // comparable range.
    m = m / 6.0f * (1.0f - noiseMix) + rng.bipolar() * noiseMix;
    const float v = high.high(band.band(m) * 2.0f);
    const float attack = std::min(1.0f, static_cast<float>(i) / 20.0f);
    out[i] = v * expDecay(t, decay) * attack * vel;
  }
  return out;
}

Mono tom(const DrumSound& s, float vel, Rng& rng, bool conga) {
  const double hz = s.pitchHz > 0 ? s.pitchHz : (conga ? 330.0 : 140.0);
  const double decay = (conga ? 0.18 : 0.38) * s.decay;
  Mono out = allocate(decay + 0.02);
  Svf clickBand;
  clickBand.set(conga ? 3000.0 : 1500.0, 1.0);
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // A default tom glides from 140 * 1.6 = 224 Hz down towards 140 Hz, a conga from 412.5 Hz
    // towards 330 Hz.
    const double f = hz * (1.0 + (conga ? 0.25 : 0.6) * std::exp(-t / 0.02));
    phase += f / kSampleRate;
    // The second partial runs at 2.02 times the fundamental, just off the octave, so it drifts
    // against it slowly.
    float v = static_cast<float>(std::sin(2 * kPi * phase) + 0.15 * std::sin(4 * kPi * phase * 1.01)) *
              expDecay(t, decay);
    v += s.click * 0.3f * clickBand.band(rng.bipolar()) * expDecay(t, 0.008);
    out[i] = saturate(v, s.drive) * vel * std::min(1.0f, static_cast<float>(i) / 16.0f);
  }
  return out;
}

Mono noiseHit(const DrumSound& s, float vel, Rng& rng, double centre, double q, double attack, double decay) {
  Mono out = allocate(attack + decay + 0.01);
  Svf band;
  band.set(centre * (0.7 + 0.6 * s.tone), q);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The rise is linear and the decay starts from its peak. With an attack of 0 the first branch
    // is never taken, so nothing divides by zero.
    const float env = t < attack ? static_cast<float>(t / attack) : expDecay(t - attack, decay);
    out[i] = band.band(rng.bipolar()) * 1.6f * env * vel;
  }
  return out;
}

// Applies s.decay itself, so callers pass the plain decay; metal and noiseHit expect it already
// multiplied in. The sweep is the extra pitch at the start: 6.0 on 300 Hz begins at 2100 Hz.
Mono tonal(const DrumSound& s, float vel, double defaultHz, double sweep, double decay, Wave wave) {
  const double hz = s.pitchHz > 0 ? s.pitchHz : defaultHz;
  Mono out = allocate(decay * s.decay + 0.01);
  Oscillator osc(wave);
  Oscillator osc2(wave);
  Svf band;
  band.set(hz * 1.5, 1.2);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double f = hz * (1.0 + sweep * std::exp(-t / 0.015));
    float v = osc.next(f);
    if (wave == Wave::Square) {
      // The second square sits at 1.48 times the first, close to the band's centre at 1.5 times:
      // 545 Hz pairs with 806.6 Hz around 817.5 Hz.
      v = band.band(v * 0.6f + osc2.next(f * 1.48) * 0.6f) * 1.5f;
    }
    out[i] = v * expDecay(t, decay * s.decay) * vel * std::min(1.0f, static_cast<float>(i) / 12.0f);
  }
  return out;
}

}  // namespace

namespace {
// Hits are cut where they have decayed by about 45 dB; a short fade makes that cut silent.
Mono fadeEnd(Mono hit) {
  // Hits shorter than 256 samples fade over their whole length, and an empty one skips the loop.
  // Counting back from the end, i = 0 sets the very last sample to zero.
  const size_t fade = std::min<size_t>(hit.size(), 256);
  for (size_t i = 0; i < fade; ++i) {
    hit[hit.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  return hit;
}

Mono renderHit(const DrumSound& s, float velocity, Rng& rng);
}  // namespace

Mono renderDrum(const DrumSound& s, float velocity, Rng& rng) { return fadeEnd(renderHit(s, velocity, rng)); }

namespace {
Mono renderHit(const DrumSound& s, float velocity, Rng& rng) {
  // Softer hits are also a little darker, as on a real kit.
  DrumSound shaped = s;
  // At velocity 1 the tone is unchanged; at 0.5 it is scaled by 0.875, so 0.5 becomes 0.4375.
  // Velocities above 1 brighten the hit, and the clamp keeps the tone within the 0..1 that the
  // filter formulas build on.
  shaped.tone = std::clamp(s.tone * (0.75f + 0.25f * velocity), 0.0f, 1.0f);
  const float vel = velocity * s.gain;
  switch (s.kind) {
    case DrumKind::Kick:
      return kick(shaped, vel, rng, false);
    case DrumKind::Kick808:
      return kick(shaped, vel, rng, true);
    case DrumKind::Snare:
      return snare(shaped, vel, rng);
    case DrumKind::Clap:
      return clap(shaped, vel, rng);
    case DrumKind::ClosedHat:
      return metal(shaped, vel * 0.8f, rng, 0.05 * s.decay, 9000.0, 0.35f);
    case DrumKind::OpenHat:
      return metal(shaped, vel * 0.7f, rng, 0.34 * s.decay, 8500.0, 0.35f);
    case DrumKind::Ride:
      return metal(shaped, vel * 0.5f, rng, 1.1 * s.decay, 6000.0, 0.15f);
    case DrumKind::Crash:
      return metal(shaped, vel * 0.7f, rng, 1.8 * s.decay, 5500.0, 0.6f);
    case DrumKind::Rim:
      return tonal(shaped, vel * 0.8f, 1650.0, 0.2, 0.025, Wave::Sine);
    case DrumKind::Tom:
      return tom(shaped, vel, rng, false);
    case DrumKind::Conga:
      return tom(shaped, vel, rng, true);
    case DrumKind::Shaker:
      return noiseHit(shaped, vel * 0.7f, rng, 7000.0, 0.8, 0.012, 0.06 * s.decay);
    case DrumKind::Tambourine:
      return metal(shaped, vel * 0.6f, rng, 0.14 * s.decay, 10000.0, 0.6f);
    case DrumKind::Cowbell:
      return tonal(shaped, vel * 0.6f, 545.0, 0.0, 0.3, Wave::Square);
    case DrumKind::Snap:
      return noiseHit(shaped, vel, rng, 2200.0, 2.0, 0.0005, 0.05 * s.decay);
    case DrumKind::Clave:
      return tonal(shaped, vel * 0.7f, 2500.0, 0.05, 0.035, Wave::Sine);
    case DrumKind::Zap:
      return tonal(shaped, vel * 0.5f, 300.0, 6.0, 0.12, Wave::Sine);
    case DrumKind::Vinyl:
      return noiseHit(shaped, vel * 0.5f, rng, 3000.0, 0.5, 0.0002, 0.004);
  }
  // Reached only when kind holds no listed value; fadeEnd passes the empty buffer through.
  return {};
}

}  // namespace

}  // namespace qv::soundgen
