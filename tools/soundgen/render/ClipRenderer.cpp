/*
 * Builds a clip by adding layers into one buffer: drums, tones, vocals, then sweeps, with the
 * effects run last on the sum. Each layer parses its pattern into hits, renders a sound per hit
 * and mixes it in at the hit's frame, wrapping round the end when the context is a loop. One
 * random generator, seeded from the context, passes through the layers in turn, so adding,
 * removing or moving a draw can change the sounds rendered after it.
 */
#include "tools/soundgen/render/ClipRenderer.h"

#include "tools/soundgen/dsp/Svf.h"
#include "tools/soundgen/dsp/SynthVoice.h"
#include "tools/soundgen/music/Pattern.h"
#include "tools/soundgen/render/EffectChain.h"

#include <algorithm>
#include <cmath>

namespace qv::soundgen {

// Assumes four beats to a bar: 4 bars at 120 bpm are 16 beats, or 8 seconds of frames. bpm must
// not be zero.
int64_t loopFramesFor(double bpm, int bars) { return std::llround(bars * 4.0 * 60.0 * kSampleRate / bpm); }

namespace {

void place(StereoBuffer& dst, const StereoBuffer& src, int64_t at, float gain, float pan, bool wrap) {
  if (pan == 0.0f) {
    dst.mix(src, at, gain, wrap);
    return;
  }
  // A stereo source is panned by balance: the far side is turned down, not moved across.
  const PanGains g = panGains(pan);
  // The source is const, so the balance goes onto a copy; capping the gains at 1 keeps the near
  // side from being boosted.
  StereoBuffer shaped = src;
  for (float& v : shaped.left) {
    v *= std::min(1.0f, g.left);
  }
  for (float& v : shaped.right) {
    v *= std::min(1.0f, g.right);
  }
  dst.mix(shaped, at, gain, wrap);
}

void renderDrums(StereoBuffer& out, const ClipDef& def, const RenderContext& ctx, Rng& rng) {
  for (const DrumLine& line : def.drums) {
    for (const Hit& h : parsePattern(line.steps, ctx.bars, def.swing)) {
      // The draw happens even when humanize is 0, so switching it on does not by itself shift the
      // random sequence.
      const float vel = h.velocity * static_cast<float>(1.0 + line.humanize * rng.bipolar());
      const Mono hit = renderDrum(line.sound, vel, rng);
      out.mixMono(hit, ctx.frameAt(h.beat), line.gain, line.pan, ctx.loop);
    }
  }
}

// Bars and tokens both cycle: with 2 bars of 3 tokens, the hit at bar 3, index 4 reads bar 1,
// token 1. tokens needs at least one bar, since its size is a divisor. The result refers into
// tokens or to fallback, so both must outlive its use.
const std::string& tokenFor(const std::vector<std::vector<std::string>>& tokens, const Hit& h,
                            const std::string& fallback) {
  const auto& bar = tokens[static_cast<size_t>(h.bar) % tokens.size()];
  if (bar.empty()) {
    return fallback;
  }
  return bar[static_cast<size_t>(h.indexInBar) % bar.size()];
}

void renderTones(StereoBuffer& out, const ClipDef& def, const RenderContext& ctx, Rng& rng) {
  static const std::string root = "0";
  for (const ToneLine& line : def.tones) {
    const auto tokens = parseTokens(line.notes);
    double previous = -1.0;
    for (const Hit& h : parsePattern(line.rhythm, ctx.bars, def.swing)) {
      const std::string& token = tokenFor(tokens, h, root);
      // A rest leaves previous untouched, so a legato line glides across it from the last note
      // that sounded.
      if (token == "_") {
        continue;
      }
      const Chord& chord = ctx.chordAt(h.bar);
      const int rootMidi = placeAbove(chord.rootPc, line.floor);
      std::vector<int> notes;
      if (token == "C") {
        notes = voiceChord(chord, line.centre > 0 ? line.centre : line.floor + 14, line.seventh, line.ninth);
      } else {
        notes.push_back(resolveToken(token, chord, ctx.key, rootMidi));
      }
      // Beats become seconds, with a 20 ms floor: half a beat at 120 bpm with gate 0.8 lasts 0.2
      // s.
      const double gate = std::max(0.02, h.lengthBeats * ctx.secondsPerBeat() * line.gate);
      for (size_t k = 0; k < notes.size(); ++k) {
        NoteRequest req;
        req.midi = notes[k];
        req.gateSeconds = gate;
        req.velocity = h.velocity;
        // -1 means no note to glide from, as on the first note of each line. In a chord, every
        // voice gets the same starting pitch, because previous changes only after the loop.
        req.fromMidi = line.legato ? previous : -1.0;
        const StereoBuffer note = renderNote(line.patch, req, rng);
        // Strum is a delay in seconds per voice: at 0.02 the third note starts 40 ms after the
        // first.
        const int64_t at =
            ctx.frameAt(h.beat) + std::llround(line.strum * static_cast<double>(k) * kSampleRate);
        place(out, note, at, line.gain, line.pan, ctx.loop);
      }
      previous = notes.back();
    }
  }
}

void renderVox(StereoBuffer& out, const ClipDef& def, const RenderContext& ctx, Rng& rng) {
  static const std::string root = "0";
  for (const VoxLine& line : def.vox) {
    const auto tokens = parseTokens(line.notes);
    const auto vowels = parseTokens(line.vowels);
    for (const Hit& h : parsePattern(line.rhythm, ctx.bars, def.swing)) {
      const std::string& token = tokenFor(tokens, h, root);
      if (token == "_") {
        continue;
      }
      const Chord& chord = ctx.chordAt(h.bar);
      std::vector<int> notes;
      if (token == "C") {
        notes = voiceChord(chord, line.floor + 7, false);
      } else {
        notes.push_back(resolveToken(token, chord, ctx.key, placeAbove(chord.rootPc, line.floor)));
      }
      const std::string& v = tokenFor(vowels, h, root);
      for (int n : notes) {
        VocalNote note;
        note.midi = n;
        note.gateSeconds = std::max(0.04, h.lengthBeats * ctx.secondsPerBeat() * line.gate);
        note.velocity = h.velocity;
        // The token's first and last letters set the glide: "ao" moves from a to o, while "o"
        // holds one vowel.
        note.vowelFrom = v.empty() ? 'a' : v.front();
        note.vowelTo = v.empty() ? 'a' : v.back();
        // Dividing by the root of the note count keeps a chord's power near that of one note:
        // three notes each get about 0.58 of the gain.
        place(out, renderVocal(line.patch, note, rng), ctx.frameAt(h.beat),
              line.gain / std::sqrt(static_cast<float>(notes.size())), line.pan, ctx.loop);
      }
    }
  }
}

void renderSweep(StereoBuffer& out, const SweepLine& s, double startBeat, const RenderContext& ctx,
                 Rng& rng) {
  const double fpb = ctx.framesPerBeat();
  const int64_t start = std::llround(startBeat * fpb);
  const int64_t len = std::max<int64_t>(1, std::llround(s.lengthBeats * fpb));
  std::vector<float> gate;
  if (!s.gate.empty()) {
    gate.assign(static_cast<size_t>(len), 0.0f);
    // The pattern is parsed over whole bars, rounded up, so a 6-beat sweep gets 2 bars; the copy
    // loop below cuts whatever runs past len.
    const auto hits = parsePattern(s.gate, std::max(1, static_cast<int>(std::ceil(s.lengthBeats / 4.0))));
    for (const Hit& h : hits) {
      const int64_t a = std::llround(h.beat * fpb);
      // Sounding for only 85% of the hit leaves a gap before the next one, so adjacent steps stay
      // separate.
      const int64_t n = std::llround(h.lengthBeats * fpb * 0.85);
      for (int64_t i = 0; i < n && a + i < len; ++i) {
        const float edge =
            std::min({1.0f, static_cast<float>(i) / 150.0f, static_cast<float>(n - i) / 150.0f});
        gate[static_cast<size_t>(a + i)] = std::min(1.0f, h.velocity) * edge;
      }
    }
  }
  const int bar = static_cast<int>(startBeat / 4.0);
  // The chord is looked up once, at the starting bar, and holds for the whole sweep. With
  // followRoot the pitch fields are semitone offsets from that root; otherwise they are MIDI
  // notes.
  const double base = s.followRoot ? placeAbove(ctx.chordAt(bar).rootPc, 36) : 0.0;
  Svf filterL, filterR;
  Oscillator oscL(s.wave, rng.uniform());
  Oscillator oscR(s.wave, rng.uniform());
  for (int64_t i = 0; i < len; ++i) {
    const double k = static_cast<double>(i) / static_cast<double>(len);
    // One curve drives pitch, cutoff and level: a value of 2 turns the halfway point into 0.25, so
    // most of the movement comes late.
    const double shaped = std::pow(k, s.curve);
    if (i % 8 == 0) {
      // Cutoff moves by equal ratios, so 200 to 3200 passes 800 at shaped 0.5; both ends must be
      // above zero. Updating every 8 frames saves work, and frame 0 sets the filters before their
      // first tick.
      const double cut = s.cutFrom * std::pow(s.cutTo / s.cutFrom, shaped);
      filterL.set(cut, s.q);
      filterR.set(cut * 1.02, s.q);
    }
    const double midi = base + s.pitchFrom + (s.pitchTo - s.pitchFrom) * shaped;
    const double hz = midiToHz(midi);
    // Separate noise draws, along with the detuned oscillators and offset cutoffs, make the two
    // channels differ and give the sweep its width.
    float l = s.noise * rng.bipolar();
    float r = s.noise * rng.bipolar();
    if (s.tone > 0.0f) {
      l += s.tone * oscL.next(hz * 0.997);
      r += s.tone * oscR.next(hz * 1.003);
    }
    auto pick = [&](const Svf::Out& o) {
      switch (s.mode) {
        case FilterMode::Low:
          return o.low;
        case FilterMode::High:
          return o.high;
        case FilterMode::Band:
          return o.band;
      }
      return o.band;
    };
    l = pick(filterL.tick(l));
    r = pick(filterR.tick(r));
    float amp = static_cast<float>(s.ampFrom + (s.ampTo - s.ampFrom) * shaped);
    // Fade the very ends so a sweep never starts or stops with a step.
    amp *= std::min({1.0f, static_cast<float>(i) / 300.0f, static_cast<float>(len - i) / 300.0f});
    if (!gate.empty()) {
      amp *= gate[static_cast<size_t>(i)];
    }
    // Pan follows plain time k, not the curve, so it moves evenly.
    const PanGains pg = panGains(s.panFrom + (s.panTo - s.panFrom) * static_cast<float>(k));
    int64_t j = start + i;
    // In a loop, the part past the end is added at the start; in a one-shot it is dropped.
    if (ctx.loop) {
      j %= out.frames();
    } else if (j >= out.frames()) {
      break;
    }
    out.left[static_cast<size_t>(j)] += l * amp * s.gain * pg.left;
    out.right[static_cast<size_t>(j)] += r * amp * s.gain * pg.right;
  }
}

}  // namespace

StereoBuffer renderClip(const ClipDef& def, const RenderContext& ctx) {
  StereoBuffer out(ctx.loop ? ctx.loopFrames : ctx.clipFrames);
  Rng rng(ctx.seed);
  renderDrums(out, def, ctx, rng);
  renderTones(out, def, ctx, rng);
  renderVox(out, def, ctx, rng);
  // Repeats fill the whole loop, or the length the definition gives for a one-shot.
  const double total = ctx.loop ? ctx.beats() : def.lengthBeats;
  for (const SweepLine& s : def.sweeps) {
    if (s.everyBeats > 0.0) {
      // The small margin stops accumulated rounding from adding a sweep at the very end: every 4
      // beats over 16 gives starts at 0, 4, 8 and 12.
      for (double b = s.startBeat; b < total - 1e-9; b += s.everyBeats) {
        renderSweep(out, s, b, ctx, rng);
      }
    } else {
      renderSweep(out, s, s.startBeat, ctx, rng);
    }
  }
  applyEffects(out, def.fx, ctx);
  return out;
}

}  // namespace qv::soundgen
