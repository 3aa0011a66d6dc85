/*
 * Builds the one-shot clips purely as data. Each block takes a clip of a set length in beats, adds
 * drum, sweep, tone or voice lines, sets the effects and appends the clip. The blocks share no
 * state, so a clip's place in the result depends only on the order of the blocks. Drum voices and
 * the chord stab's patch come from the flavor, while the key goes unused: pitches are written as
 * chord tokens or relative sweep values.
 */
#include "tools/soundgen/music/Style.h"

namespace qv::soundgen {

namespace {
// The length is in beats, so its time follows the tempo: 8 beats last 4 seconds at 120 bpm. Blocks
// pass more than their lines need, to leave room for tails.
ClipDef shot(double beats) {
  ClipDef c;
  c.lengthBeats = beats;
  return c;
}
}  // namespace

// Twelve one-shots in a fixed order (the one-shot pads keep their meaning across presets):
// impact, riser, downlifter, big clap, horn stab, "hey!", crash, reverse cymbal, laser,
// sub drop, chord stab, air horn. Tonal ones sit on the key's tonic chord.
std::vector<ClipDef> oneShots(const Flavor& f, const Key& /*key*/) {
  const Kit& k = f.kit;
  std::vector<ClipDef> out;
  {  // 1 impact: sub boom, crash and a big room
    ClipDef c = shot(8);
    DrumSound boom = k.kick;
    // Only the kind, decay and drive are replaced, so whatever else a style changed on its kick
    // carries over into this boom.
    boom.kind = DrumKind::Kick808;
    boom.decay = 1.6f;
    boom.drive = 0.4f;
    c.drums.push_back({boom, "x", 1.0f, 0.0f, 0.0f});
    c.drums.push_back({k.crash, "x", 0.7f, 0.0f, 0.0f});
    SweepLine n;
    // The sweep is over at beat 3 of 8, which leaves five beats for the crash and the reverb to
    // ring.
    n.lengthBeats = 3;
    n.cutFrom = 5000;
    n.cutTo = 200;
    n.ampFrom = 0.8f;
    n.ampTo = 0.0f;
    n.curve = 0.4f;
    n.mode = FilterMode::Low;
    c.sweeps.push_back(n);
    c.fx.reverb = 0.5f;
    c.fx.reverbSize = 0.9f;
    out.push_back(c);
  }
  {  // 2 riser
    ClipDef c = shot(9);
    SweepLine n;
    n.lengthBeats = 8;
    n.cutFrom = 300;
    n.cutTo = 10000;
    n.ampFrom = 0.05f;
    n.ampTo = 1.0f;
    n.curve = 2.0f;
    n.q = 2.0f;
    c.sweeps.push_back(n);
    // Copying the noise sweep gives the tone the same length, cutoff range and rise, so the two
    // peak together. Noise is then set to zero in the copy so that it is not layered twice.
    SweepLine t = n;
    t.noise = 0.0f;
    t.tone = 0.5f;
    t.pitchFrom = 12;
    t.pitchTo = 36;
    t.mode = FilterMode::Low;
    c.sweeps.push_back(t);
    c.fx.reverb = 0.3f;
    out.push_back(c);
  }
  {  // 3 downlifter
    ClipDef c = shot(6);
    SweepLine n;
    n.lengthBeats = 5;
    n.cutFrom = 10000;
    n.cutTo = 150;
    n.ampFrom = 1.0f;
    n.ampTo = 0.0f;
    n.curve = 0.6f;
    // Tone and filter sweep share one line here, so a single fade takes both down to silence at
    // beat 5.
    n.tone = 0.4f;
    n.pitchFrom = 36;
    n.pitchTo = 0;
    n.mode = FilterMode::Low;
    c.sweeps.push_back(n);
    c.fx.reverb = 0.35f;
    out.push_back(c);
  }
  {  // 4 big clap
    ClipDef c = shot(4);
    DrumSound clap = k.clap;
    clap.decay = 1.5f;
    c.drums.push_back({clap, "x", 1.0f, 0.0f, 0.0f});
    DrumSound snare = k.snare;
    c.drums.push_back({snare, "x", 0.5f, 0.0f, 0.0f});
    c.fx.reverb = 0.6f;
    c.fx.reverbSize = 0.85f;
    out.push_back(c);
  }
  {  // 5 horn stab
    ClipDef c = shot(4);
    ToneLine t;
    t.patch = lead::brass();
    // Replaces the patch's whole amplitude envelope; the filter envelope of the brass patch stays.
    t.patch.amp = {0.02f, 0.3f, 0.7f, 0.25f};
    // Sixteen steps make a four-beat bar, so the onset plus one hold lasts 2 x 0.25 = 0.5 beat.
    t.rhythm = "x-..............";
    t.notes = "C";
    t.floor = 48;
    t.centre = 64;
    t.seventh = false;
    c.tones.push_back(t);
    c.fx.reverb = 0.3f;
    out.push_back(c);
  }
  {  // 6 "hey!"
    ClipDef c = shot(3);
    VoxLine v;
    v.patch = voice::shout();
    // Five voices instead of the patch's three. The patch's pitch fall is kept here, while the
    // looped shouts set it to zero.
    v.patch.voices = 5;
    v.rhythm = "x-..............";
    v.notes = "5";
    v.vowels = "ei";
    v.floor = 52;
    c.vox.push_back(v);
    c.fx.reverb = 0.35f;
    out.push_back(c);
  }
  {  // 7 crash
    ClipDef c = shot(8);
    DrumSound crash = k.crash;
    crash.decay = 1.6f;
    c.drums.push_back({crash, "x", 1.0f, 0.0f, 0.0f});
    c.fx.reverb = 0.2f;
    out.push_back(c);
  }
  {  // 8 reverse cymbal: a swell that stops dead on the next downbeat
    // The swell ends at beat 4 and leaves just 0.2 beat spare. Adding reverb would smear the
    // sudden stop.
    ClipDef c = shot(4.2);
    SweepLine n;
    n.lengthBeats = 4;
    n.cutFrom = 2000;
    n.cutTo = 12000;
    n.mode = FilterMode::High;
    n.ampFrom = 0.0f;
    n.ampTo = 1.0f;
    n.curve = 3.0f;
    c.sweeps.push_back(n);
    out.push_back(c);
  }
  {  // 9 laser
    ClipDef c = shot(3);
    SweepLine s;
    s.noise = 0.0f;
    s.tone = 1.0f;
    s.wave = Wave::Square;
    s.lengthBeats = 1;
    s.pitchFrom = 48;
    s.pitchTo = 12;
    s.cutFrom = 6000;
    s.cutTo = 800;
    s.mode = FilterMode::Low;
    s.ampFrom = 1.0f;
    s.ampTo = 0.1f;
    s.curve = 0.4f;
    c.sweeps.push_back(s);
    // Echoes are half a beat apart, so the two beats left after the one-beat sweep have room for
    // four of them.
    c.fx.delay = 0.35f;
    c.fx.delayBeats = 0.5;
    c.fx.delayFeedback = 0.45f;
    out.push_back(c);
  }
  {  // 10 sub drop
    ClipDef c = shot(6);
    SweepLine s;
    s.noise = 0.0f;
    s.tone = 1.0f;
    s.wave = Wave::Sine;
    s.lengthBeats = 5;
    s.pitchFrom = 12;
    s.pitchTo = -10;
    s.cutFrom = 400;
    s.cutTo = 200;
    s.mode = FilterMode::Low;
    s.q = 0.7f;
    s.ampFrom = 1.0f;
    s.ampTo = 0.0f;
    s.curve = 0.7f;
    c.sweeps.push_back(s);
    // A sine has no overtones of its own; drive adds some, which helps the drop to be heard on
    // small speakers.
    c.fx.drive = 0.3f;
    out.push_back(c);
  }
  {  // 11 chord stab
    ClipDef c = shot(4);
    ToneLine t;
    t.patch = f.stab;
    t.rhythm = "x...............";
    t.notes = "C";
    t.floor = 48;
    t.centre = 66;
    t.ninth = true;
    c.tones.push_back(t);
    // The copy keeps the stab's rhythm, so bass and chord strike together; token 0 is the chord's
    // root.
    ToneLine b = t;
    b.patch = bass::sub();
    b.notes = "0";
    b.floor = 36;
    b.gain = 0.6f;
    c.tones.push_back(b);
    c.fx.reverb = 0.4f;
    c.fx.delay = 0.2f;
    c.fx.delayBeats = 0.75;
    out.push_back(c);
  }
  {  // 12 air horn: three bursts of detuned pulses falling at the end
    ClipDef c = shot(5);
    ToneLine t;
    t.patch = lead::square();
    t.patch.unison = 3;
    t.patch.detuneCents = 25.0f;
    t.patch.spread = 0.6f;
    t.patch.vibratoCents = 0.0f;
    t.patch.cutoff = 3500.0f;
    t.patch.pitchDropSemis = -1.0f;
    t.patch.pitchDropTime = 0.02f;
    // Three onsets meet three note tokens. The last burst has three holds, so it lasts four steps,
    // or one beat.
    t.rhythm = "x.x.x---........";
    t.notes = "3 3 3";
    t.floor = 58;
    t.gate = 0.8f;
    c.tones.push_back(t);
    // Copied after all patch changes, so both lines share the same sound. In resolveToken terms, 3
    // is the root an octave up and 5 is the fifth above it.
    ToneLine fifth = t;
    fifth.notes = "5 5 5";
    fifth.gain = 0.6f;
    c.tones.push_back(fifth);
    c.fx.reverb = 0.3f;
    c.fx.drive = 0.3f;
    out.push_back(c);
  }
  return out;
}

}  // namespace qv::soundgen
