/*
 * Renders a note frame by frame: pitch comes first, then the oscillators, a filter per side, the
 * gain and the saturation. Unison saws and squares are panned separately, while the other sources
 * are summed to mono and added equally to both sides. Random draws happen in a fixed order, so the
 * same seed and inputs repeat the same note.
 */
#include "tools/soundgen/dsp/SynthVoice.h"

#include "tools/soundgen/dsp/Dynamics.h"
#include "tools/soundgen/dsp/Oscillator.h"
#include "tools/soundgen/dsp/Svf.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::soundgen {

namespace {

// Saw and square of a voice share a detune ratio and pan position but keep separate phases.
struct UnisonVoice {
  Oscillator saw{Wave::Saw};
  Oscillator square{Wave::Square};
  double ratio = 1.0;
  PanGains pan{1.0f, 1.0f};
};

// Filter coefficients cost a tan(); refreshing them every few frames is inaudible.
constexpr int kControlInterval = 8;

}  // namespace

StereoBuffer renderNote(const SynthPatch& p, const NoteRequest& note, Rng& rng) {
  const long frames = Adsr::framesFor(p.amp, note.gateSeconds);
  StereoBuffer out(frames);
  // A patch value of zero or less still gets one voice.
  const int unison = std::max(1, p.unison);
  std::vector<UnisonVoice> voices(static_cast<size_t>(unison));
  for (int u = 0; u < unison; ++u) {
    UnisonVoice& v = voices[static_cast<size_t>(u)];
    // Spread the detune evenly from -detune to +detune; random phases avoid the
    // phasey "one big saw" sound of voices that start together.
    const double pos = unison == 1 ? 0.0 : 2.0 * u / (unison - 1) - 1.0;
    // Three voices with 12 cents of detune sit at -12, 0 and +12 cents, ratios of about 0.993, 1
    // and 1.007.
    v.ratio = std::pow(2.0, pos * p.detuneCents / 1200.0);
    // Both phases are drawn even if the patch leaves a wave silent, so turning one on does not
    // shift later draws at setup.
    v.saw.setPhase(rng.uniform());
    v.square.setPhase(rng.uniform());
    v.pan = panGains(static_cast<float>(pos * p.spread));
  }
  // Voices with unrelated phases add in power rather than amplitude, hence the square root: four
  // voices are scaled by 0.5.
  const float unisonNorm = 1.0f / std::sqrt(static_cast<float>(unison));
  Oscillator sub(Wave::Sine);
  Oscillator sine(Wave::Sine, rng.uniform());
  Oscillator tri(Wave::Triangle, rng.uniform());
  Oscillator carrier(Wave::Sine);
  Oscillator modulator(Wave::Sine);
  Svf filterL;
  Svf filterR;
  Adsr amp(p.amp);
  Adsr fenv(p.filterEnv);
  const long gateFrames = static_cast<long>(note.gateSeconds * kSampleRate);
  const double baseHz = midiToHz(note.midi);
  // Without a previous note or a glide time, the start equals the target and the slide below is
  // skipped.
  const double fromHz = note.fromMidi > 0 && p.glide > 0 ? midiToHz(note.fromMidi) : baseHz;
  // At keyTrack 0.5, a note an octave above 261.63 Hz raises the cutoff by about 1.41; at 0 the
  // pitch has no effect.
  const double keyFactor = std::pow(baseHz / 261.63, p.keyTrack);
  float fenvValue = 0.0f;

  for (long i = 0; i < frames; ++i) {
    // The release starts before this frame's envelope values are taken, so a zero gate releases on
    // the first frame.
    if (i == gateFrames) {
      amp.gateOff();
      fenv.gateOff();
    }
    const double t = static_cast<double>(i) / kSampleRate;
    double hz = baseHz;
    if (fromHz != baseHz && t < p.glide) {
      // Exponential slide in pitch space: sounds like a portamento knob.
      const double k = t / p.glide;
      // Halfway through a slide from 110 to 440 Hz this gives 220 Hz, one octave from either end.
      hz = fromHz * std::pow(baseHz / fromHz, k);
    }
    if (p.pitchDropSemis != 0.0f) {
      // A drop of 12 semitones starts at twice the pitch and is about 4.4 semitones above it after
      // pitchDropTime. The floor on the time prevents division by zero.
      hz *= std::pow(2.0, p.pitchDropSemis / 12.0 * std::exp(-t / std::max(1e-3f, p.pitchDropTime)));
    }
    if (p.vibratoCents > 0.0f && t > p.vibratoDelay) {
      const double fade = std::min(1.0, (t - p.vibratoDelay) / 0.3);
      hz *= std::pow(2.0, fade * p.vibratoCents / 1200.0 * std::sin(2 * kPi * p.vibratoRate * t));
    }
    const float a = amp.next();
    // Advanced on every frame, although the cutoff uses only every eighth value; otherwise the
    // filter envelope would run eight times too slowly.
    const float fe = fenv.next();
    // True on frame 0, so both filters have coefficients before their first tick.
    if (i % kControlInterval == 0) {
      fenvValue = fe;
      const double cutoff = p.cutoff * keyFactor * std::pow(2.0, p.envOctaves * fenvValue);
      filterL.set(cutoff, p.resonance);
      filterR.set(cutoff, p.resonance);
    }
    float l = 0.0f;
    float r = 0.0f;
    if (p.saw > 0.0f || p.square > 0.0f) {
      const float pw = p.pulseWidth + p.pwmDepth * static_cast<float>(std::sin(2 * kPi * 0.7 * t));
      for (UnisonVoice& v : voices) {
        v.square.setPulseWidth(pw);
        float s = 0.0f;
        if (p.saw > 0.0f) {
          s += p.saw * v.saw.next(hz * v.ratio);
        }
        if (p.square > 0.0f) {
          s += p.square * v.square.next(hz * v.ratio);
        }
        l += s * v.pan.left;
        r += s * v.pan.right;
      }
      l *= unisonNorm;
      r *= unisonNorm;
    }
    float mono = 0.0f;
    if (p.sine > 0.0f) {
      mono += p.sine * sine.next(hz);
    }
    if (p.triangle > 0.0f) {
      mono += p.triangle * tri.next(hz);
    }
    if (p.sub > 0.0f) {
      mono += p.sub * sub.next(hz * 0.5);
    }
    if (p.noise > 0.0f) {
      // Takes a draw per frame, so a noisy note moves the generator on for whatever uses it next.
      mono += p.noise * rng.bipolar();
    }
    if (p.fm > 0.0f) {
      const double index =
          p.fmIndex * (p.fmFloor + (1.0 - p.fmFloor) * std::exp(-t / std::max(1e-3f, p.fmDecay)));
      // The index is in radians, while Oscillator::next takes modulation in cycles, hence the
      // division by 2 pi.
      const double mod = modulator.next(hz * p.fmRatio) * index / (2 * kPi);
      mono += p.fm * carrier.next(hz, mod);
    }
    l += mono;
    r += mono;
    // Both filters share a cutoff but need their own state, since the sides carry different
    // signals.
    Svf::Out fl = filterL.tick(l);
    Svf::Out fr = filterR.tick(r);
    switch (p.filterMode) {
      case FilterMode::Low:
        l = fl.low;
        r = fr.low;
        break;
      case FilterMode::Band:
        l = fl.band;
        r = fr.band;
        break;
      case FilterMode::High:
        l = fl.high;
        r = fr.high;
        break;
    }
    // Applied before saturate, so the envelope and velocity change the level going into the drive,
    // not just the output volume.
    const float g = a * note.velocity * p.gain;
    l = saturate(l * g, p.drive);
    r = saturate(r * g, p.drive);
    // A 2 ms fade-in protects against clicks when an oscillator starts mid-cycle.
    const float fadeIn = std::min(1.0f, static_cast<float>(i) / 88.0f);
    out.left[static_cast<size_t>(i)] = l * fadeIn;
    out.right[static_cast<size_t>(i)] = r * fadeIn;
    if (amp.finished()) {
      // Drops the unused end of the buffer but keeps the frame just written.
      out.resize(i + 1);
      break;
    }
  }
  return out;
}

}  // namespace qv::soundgen
