#include "tools/soundgen/dsp/FormantVoice.h"

#include "tools/soundgen/dsp/Oscillator.h"
#include "tools/soundgen/dsp/Svf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace qv::soundgen {

namespace {

struct Formants {
  std::array<float, 5> freq;
  std::array<float, 5> ampDb;
  std::array<float, 5> bandwidth;
};

// Textbook vowel formants (alto and tenor), the usual values for formant synthesis.
const std::array<Formants, 5> kAlto = {{
    {{800, 1150, 2800, 3500, 4950}, {0, -4, -20, -36, -60}, {80, 90, 120, 130, 140}},
    {{400, 1600, 2700, 3300, 4950}, {0, -24, -30, -35, -60}, {60, 80, 120, 150, 200}},
    {{350, 1700, 2700, 3700, 4950}, {0, -20, -30, -36, -60}, {50, 100, 120, 150, 200}},
    {{450, 800, 2830, 3500, 4950}, {0, -9, -16, -28, -55}, {70, 80, 100, 130, 135}},
    {{325, 700, 2530, 3500, 4950}, {0, -12, -30, -40, -64}, {50, 60, 170, 180, 200}},
}};
const std::array<Formants, 5> kTenor = {{
    {{650, 1080, 2650, 2900, 3250}, {0, -6, -7, -8, -22}, {80, 90, 120, 130, 140}},
    {{400, 1700, 2600, 3200, 3580}, {0, -14, -12, -14, -20}, {70, 80, 100, 120, 120}},
    {{290, 1870, 2800, 3250, 3540}, {0, -15, -18, -20, -30}, {40, 90, 100, 120, 120}},
    {{400, 800, 2600, 2800, 3000}, {0, -10, -12, -12, -26}, {40, 80, 100, 120, 120}},
    {{350, 600, 2700, 2900, 3300}, {0, -20, -17, -14, -26}, {40, 60, 100, 120, 120}},
}};

size_t vowelIndex(char v) {
  switch (v) {
    case 'e':
      return 1;
    case 'i':
      return 2;
    case 'o':
      return 3;
    case 'u':
      return 4;
    default:
      return 0;
  }
}

struct Singer {
  Oscillator source{Wave::Saw};
  OnePole tilt;
  double detune = 1.0;
  double vibPhase = 0.0;
  PanGains pan{1.0f, 1.0f};
};

}  // namespace

StereoBuffer renderVocal(const VocalPatch& p, const VocalNote& note, Rng& rng) {
  const double total = note.gateSeconds + 2.4 * p.release;
  const long frames = static_cast<long>(total * kSampleRate) + 32;
  StereoBuffer out(frames);
  const auto& table = p.male ? kTenor : kAlto;
  const Formants& a = table[vowelIndex(note.vowelFrom)];
  const Formants& b = table[vowelIndex(note.vowelTo)];

  const int count = std::max(1, p.voices);
  std::vector<Singer> singers(static_cast<size_t>(count));
  for (int s = 0; s < count; ++s) {
    Singer& singer = singers[static_cast<size_t>(s)];
    const double pos = count == 1 ? 0.0 : 2.0 * s / (count - 1) - 1.0;
    singer.detune = std::pow(2.0, pos * p.detuneCents / 1200.0);
    singer.source.setPhase(rng.uniform());
    singer.vibPhase = rng.uniform();
    singer.tilt.set(400.0 + 3000.0 * p.brightness);
    singer.pan = panGains(static_cast<float>(pos * p.spread));
  }
  std::array<Svf, 5> bankL;
  std::array<Svf, 5> bankR;
  std::array<float, 5> gains{};
  // Consonants get filters of their own: ticking a formant filter twice per frame would run
  // it at double speed and shift the vowel.
  Svf breathL, breathR, burstFilterL, burstFilterR;
  burstFilterL.set(4200.0, 0.9);
  burstFilterR.set(4300.0, 0.9);
  const float norm = 1.0f / std::sqrt(static_cast<float>(count));
  const long gateFrames = static_cast<long>(note.gateSeconds * kSampleRate);
  const double baseHz = midiToHz(note.midi);
  float level = 0.0f;
  const float attackStep = 1.0f / std::max(1.0f, p.attack * kSampleRate);
  const float releaseCoef = static_cast<float>(std::exp(-5.0 / (std::max(0.01f, p.release) * kSampleRate)));

  for (long i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    if (i % 16 == 0) {
      // The vowel moves through the note; formants and gains are interpolated linearly,
      // which is close enough to how a mouth opens for sung syllables.
      const double k = std::min(1.0, t / std::max(0.05, note.gateSeconds * 0.8));
      for (size_t f = 0; f < 5; ++f) {
        const double freq = a.freq[f] + (b.freq[f] - a.freq[f]) * k;
        const double bw = a.bandwidth[f] + (b.bandwidth[f] - a.bandwidth[f]) * k;
        const double db = a.ampDb[f] + (b.ampDb[f] - a.ampDb[f]) * k;
        bankL[f].set(freq, freq / bw);
        bankR[f].set(freq * 1.01, freq / bw);
        gains[f] = dbToGain(db);
        if (f == 1) {
          breathL.set(freq, 2.0);
          breathR.set(freq * 1.01, 2.0);
        }
      }
    }
    if (i < gateFrames) {
      level = std::min(1.0f, level + attackStep);
    } else {
      level *= releaseCoef;
    }
    double hz = baseHz;
    if (p.fallSemis != 0.0f) {
      // The fall only starts in the second half of the note: the shout lands on its pitch.
      const double k = std::clamp((t / std::max(0.05, note.gateSeconds) - 0.5) * 2.0, 0.0, 1.0);
      hz *= std::pow(2.0, -p.fallSemis * k * k / 12.0);
    }
    const double vibFade = std::min(1.0, t / 0.4);
    float l = 0.0f;
    float r = 0.0f;
    for (Singer& s : singers) {
      const double vib =
          std::sin(2 * kPi * (s.vibPhase + p.vibratoRate * t)) * p.vibratoCents * vibFade / 1200.0;
      float src = p.whisper ? 0.0f : s.tilt.low(s.source.next(hz * s.detune * std::pow(2.0, vib)));
      src += rng.bipolar() * (p.whisper ? 0.8f : p.breath);
      l += src * s.pan.left;
      r += src * s.pan.right;
    }
    l *= norm;
    r *= norm;
    float outL = 0.0f;
    float outR = 0.0f;
    for (size_t f = 0; f < 5; ++f) {
      outL += bankL[f].band(l) * gains[f];
      outR += bankR[f].band(r) * gains[f];
    }
    // The "h" of "hey": breath through the vowel's own formants, before the voice.
    if (p.consonant > 0.0f && t < 0.08) {
      const float h = rng.bipolar() * p.consonant * static_cast<float>(1.0 - t / 0.08);
      outL += breathL.band(h) * 1.5f;
      outR += breathR.band(h) * 1.5f;
    }
    // A plosive: a few milliseconds of bright noise ahead of the vowel, like "da" or "ta".
    // It is not shaped by the vowel's attack, which has barely begun at that point.
    float burstL = 0.0f;
    float burstR = 0.0f;
    if (p.plosive > 0.0f && t < 0.012) {
      const float burst = rng.bipolar() * p.plosive * static_cast<float>(1.0 - t / 0.012);
      burstL = burstFilterL.band(burst) * 0.6f + burst * 0.05f;
      burstR = burstFilterR.band(burst) * 0.6f + burst * 0.05f;
    }
    const float g = level * note.velocity * p.gain * 2.5f;
    const float gb = note.velocity * p.gain * 2.5f;
    out.left[static_cast<size_t>(i)] = outL * g + burstL * gb;
    out.right[static_cast<size_t>(i)] = outR * g + burstR * gb;
  }
  return out;
}

}  // namespace qv::soundgen
