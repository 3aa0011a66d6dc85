/*
 * Defines the drum kit and the bass and lead sounds as plain settings. Each function fills a new
 * object and returns it by value, so callers can change their copy without affecting other users.
 * Tonal patches begin with SynthPatch's defaults and set only some fields, so a changed default
 * reaches every patch that leaves that field alone. The bass and lead namespaces let one name,
 * such as pluck or organ, stand for two different sounds.
 */
#include "tools/soundgen/music/Instruments.h"

namespace qv::soundgen {

// Fills every voice of the kit. The braces are positional and follow DrumSound's member order, so
// inserting or moving a member there can shift these numbers without a compile error. Users copy a
// voice and then change single fields, such as its pitch or decay.
Kit standardKit() {
  Kit k;
  k.kick = {DrumKind::Kick, 0, 1.0f, 0.5f, 0.2f, 0.5f, 1.0f};
  k.snare = {DrumKind::Snare, 0, 1.0f, 0.5f, 0.1f, 0.5f, 0.8f};
  k.clap = {DrumKind::Clap, 0, 1.0f, 0.5f, 0.0f, 0.5f, 0.8f};
  k.hat = {DrumKind::ClosedHat, 0, 1.0f, 0.6f, 0.0f, 0.5f, 0.5f};
  k.openHat = {DrumKind::OpenHat, 0, 1.0f, 0.6f, 0.0f, 0.5f, 0.45f};
  k.ride = {DrumKind::Ride, 0, 1.0f, 0.6f, 0.0f, 0.5f, 0.4f};
  k.crash = {DrumKind::Crash, 0, 1.0f, 0.6f, 0.0f, 0.5f, 0.5f};
  k.rim = {DrumKind::Rim, 0, 1.0f, 0.5f, 0.0f, 0.5f, 0.6f};
  k.tom = {DrumKind::Tom, 0, 1.0f, 0.5f, 0.1f, 0.5f, 0.8f};
  k.conga = {DrumKind::Conga, 0, 1.0f, 0.5f, 0.0f, 0.6f, 0.7f};
  k.shaker = {DrumKind::Shaker, 0, 1.0f, 0.6f, 0.0f, 0.5f, 0.5f};
  k.tambourine = {DrumKind::Tambourine, 0, 1.0f, 0.6f, 0.0f, 0.5f, 0.45f};
  k.cowbell = {DrumKind::Cowbell, 0, 1.0f, 0.5f, 0.0f, 0.5f, 0.45f};
  k.snap = {DrumKind::Snap, 0, 1.0f, 0.5f, 0.0f, 0.5f, 0.7f};
  k.clave = {DrumKind::Clave, 0, 1.0f, 0.5f, 0.0f, 0.5f, 0.6f};
  k.zap = {DrumKind::Zap, 0, 1.0f, 0.5f, 0.0f, 0.5f, 0.6f};
  k.vinyl = {DrumKind::Vinyl, 0, 1.0f, 0.5f, 0.0f, 0.5f, 0.3f};
  return k;
}

namespace bass {
// Zero key tracking keeps the cutoff at 900 Hz for every note, and the little triangle adds a few
// overtones to the sine.
SynthPatch sub() {
  SynthPatch p;
  p.saw = 0.0f;
  p.sine = 1.0f;
  p.triangle = 0.25f;
  p.cutoff = 900.0f;
  p.keyTrack = 0.0f;
  p.amp = {0.004f, 0.3f, 0.9f, 0.06f};
  p.drive = 0.15f;
  return p;
}
// Most of the character is in the filter: 3.2 octaves of envelope can lift the cutoff from 320 Hz
// to about 2900 Hz, with high resonance marking the sweep. lead::acidLead starts from this patch,
// so edits here change it too.
SynthPatch acid() {
  SynthPatch p;
  p.saw = 1.0f;
  p.cutoff = 320.0f;
  p.resonance = 4.5f;
  p.envOctaves = 3.2f;
  p.filterEnv = {0.001f, 0.18f, 0.0f, 0.08f};
  p.amp = {0.002f, 0.25f, 0.75f, 0.04f};
  p.glide = 0.06f;
  p.drive = 0.35f;
  p.gain = 0.8f;
  return p;
}
// The two detuned saws drift in and out of phase, which gives the slow movement. The low cutoff
// keeps that movement dark.
SynthPatch reese() {
  SynthPatch p;
  p.saw = 1.0f;
  p.unison = 2;
  p.detuneCents = 22.0f;
  p.spread = 0.5f;
  p.sub = 0.6f;
  p.cutoff = 520.0f;
  p.resonance = 1.1f;
  p.envOctaves = 0.8f;
  p.filterEnv = {0.08f, 0.9f, 0.3f, 0.3f};
  p.amp = {0.01f, 0.4f, 0.9f, 0.08f};
  p.drive = 0.3f;
  return p;
}
// The filter envelope can open from 300 Hz to about 1700 Hz and then closes quickly, so the pluck
// comes from brightness as well as from level.
SynthPatch pluck() {
  SynthPatch p;
  p.saw = 0.6f;
  p.square = 0.5f;
  p.sub = 0.5f;
  p.cutoff = 300.0f;
  p.resonance = 1.4f;
  p.envOctaves = 2.5f;
  p.filterEnv = {0.001f, 0.14f, 0.0f, 0.05f};
  p.amp = {0.002f, 0.2f, 0.35f, 0.05f};
  p.drive = 0.2f;
  return p;
}
// The quick 7-semitone drop shapes the attack, and the strong drive adds overtones to a sine that
// has none. Glide lets successive notes slide into each other.
SynthPatch b808() {
  SynthPatch p;
  p.saw = 0.0f;
  p.sine = 1.0f;
  p.cutoff = 1400.0f;
  p.keyTrack = 0.0f;
  p.amp = {0.002f, 1.6f, 0.45f, 0.12f};
  p.pitchDropSemis = 7.0f;
  p.pitchDropTime = 0.03f;
  p.glide = 0.08f;
  p.drive = 0.55f;
  return p;
}
// The cutoff is high and no filter envelope is set, because the wobble filter supplies the
// movement. Lowering the cutoff would take away the harmonics that filter works on.
SynthPatch wobble() {
  SynthPatch p;
  p.saw = 0.8f;
  p.square = 0.6f;
  p.unison = 2;
  p.detuneCents = 9.0f;
  p.spread = 0.3f;
  p.sub = 0.7f;
  p.cutoff = 6000.0f;
  p.resonance = 0.7f;
  p.amp = {0.005f, 0.3f, 0.95f, 0.05f};
  p.drive = 0.4f;
  return p;
}
// The modulation starts strong and falls towards a low floor, so the note has a bright attack and
// then rounds off. The 1:1 ratio keeps its partials harmonic.
SynthPatch fm() {
  SynthPatch p;
  p.saw = 0.0f;
  p.fm = 1.0f;
  p.fmRatio = 1.0f;
  p.fmIndex = 3.5f;
  p.fmDecay = 0.12f;
  p.fmFloor = 0.15f;
  p.sub = 0.4f;
  p.cutoff = 2500.0f;
  p.amp = {0.002f, 0.3f, 0.6f, 0.05f};
  p.drive = 0.25f;
  return p;
}
SynthPatch warm() {
  SynthPatch p;
  p.saw = 0.7f;
  p.sub = 0.8f;
  p.cutoff = 260.0f;
  p.resonance = 0.9f;
  p.envOctaves = 1.2f;
  p.filterEnv = {0.002f, 0.3f, 0.1f, 0.1f};
  p.amp = {0.004f, 0.4f, 0.7f, 0.08f};
  p.drive = 0.2f;
  return p;
}
// The short modulation decay gives each note a brief percussive start over the steady sine and
// square.
SynthPatch organ() {
  SynthPatch p;
  p.saw = 0.0f;
  p.sine = 1.0f;
  p.square = 0.25f;
  p.sub = 0.3f;
  p.fm = 0.3f;
  p.fmRatio = 2.0f;
  p.fmIndex = 1.0f;
  p.fmDecay = 0.08f;
  p.cutoff = 1200.0f;
  p.amp = {0.002f, 0.15f, 0.55f, 0.04f};
  return p;
}
}  // namespace bass

namespace lead {
// Seven saws add up to a loud sum, so the gain is lowered to 0.6. Raising the voice count calls
// for another look at it.
SynthPatch supersaw() {
  SynthPatch p;
  p.saw = 1.0f;
  p.unison = 7;
  p.detuneCents = 28.0f;
  p.spread = 0.9f;
  p.cutoff = 3200.0f;
  p.resonance = 0.8f;
  p.envOctaves = 1.0f;
  p.filterEnv = {0.005f, 0.4f, 0.3f, 0.2f};
  p.amp = {0.006f, 0.3f, 0.8f, 0.18f};
  p.gain = 0.6f;
  return p;
}
// The envelope's zero sustain makes a note die away even while it is held, so long holds in a
// rhythm do not lengthen it much.
SynthPatch pluck() {
  SynthPatch p;
  p.saw = 1.0f;
  p.unison = 3;
  p.detuneCents = 10.0f;
  p.spread = 0.5f;
  p.cutoff = 700.0f;
  p.resonance = 1.2f;
  p.envOctaves = 3.0f;
  p.filterEnv = {0.001f, 0.22f, 0.0f, 0.1f};
  p.amp = {0.001f, 0.35f, 0.0f, 0.2f};
  p.gain = 0.8f;
  return p;
}
// A pulse width away from 0.5 brings in even harmonics that a true square lacks. The air horn
// one-shot starts from this patch and turns its vibrato off.
SynthPatch square() {
  SynthPatch p;
  p.saw = 0.0f;
  p.square = 1.0f;
  p.pulseWidth = 0.35f;
  p.pwmDepth = 0.1f;
  p.cutoff = 2600.0f;
  p.resonance = 0.9f;
  p.amp = {0.008f, 0.2f, 0.85f, 0.12f};
  p.vibratoCents = 18.0f;
  p.glide = 0.04f;
  p.gain = 0.6f;
  return p;
}
// The modulation decays faster than the level (0.5 against 1.2), so the strike is bright and the
// tail grows purer.
SynthPatch bell() {
  SynthPatch p;
  p.saw = 0.0f;
  p.fm = 1.0f;
  // A whole-number ratio keeps the partials harmonic, so the bell stays in key.
  p.fmRatio = 3.0f;
  p.fmIndex = 2.2f;
  p.fmDecay = 0.5f;
  p.fmFloor = 0.05f;
  p.sine = 0.3f;
  p.cutoff = 9000.0f;
  p.amp = {0.001f, 1.2f, 0.0f, 0.6f};
  return p;
}
// pad::keys starts from this patch, so edits here reach that pad as well, apart from the envelope
// and modulation index it replaces.
SynthPatch epiano() {
  SynthPatch p;
  p.saw = 0.0f;
  p.fm = 1.0f;
  p.fmRatio = 1.0f;
  p.fmIndex = 1.6f;
  p.fmDecay = 0.35f;
  p.fmFloor = 0.12f;
  p.triangle = 0.2f;
  p.cutoff = 4200.0f;
  p.keyTrack = 0.3f;
  p.amp = {0.002f, 1.4f, 0.25f, 0.3f};
  p.vibratoCents = 4.0f;
  p.vibratoRate = 4.5f;
  p.vibratoDelay = 0.0f;
  return p;
}
SynthPatch organ() {
  SynthPatch p;
  p.saw = 0.0f;
  p.sine = 0.8f;
  p.square = 0.2f;
  p.fm = 0.5f;
  p.fmRatio = 2.0f;
  p.fmIndex = 1.2f;
  p.fmDecay = 0.06f;
  p.fmFloor = 0.3f;
  p.cutoff = 3500.0f;
  p.amp = {0.003f, 0.25f, 0.5f, 0.08f};
  return p;
}
// This is the default for Flavor::stab, so a change is heard in every style that does not choose
// its own stab.
SynthPatch stab() {
  SynthPatch p;
  p.saw = 0.8f;
  p.square = 0.4f;
  p.unison = 2;
  p.detuneCents = 8.0f;
  p.spread = 0.6f;
  p.cutoff = 900.0f;
  p.resonance = 1.0f;
  p.envOctaves = 2.2f;
  p.filterEnv = {0.001f, 0.16f, 0.0f, 0.1f};
  p.amp = {0.002f, 0.22f, 0.15f, 0.12f};
  p.gain = 0.7f;
  return p;
}
// Keeps the bass patch's envelopes, glide and drive. The filter now sweeps from 600 Hz up to 4800
// Hz (three octaves), and the gain drops to 0.6.
SynthPatch acidLead() {
  SynthPatch p = bass::acid();
  p.cutoff = 600.0f;
  p.resonance = 5.0f;
  p.envOctaves = 3.0f;
  p.gain = 0.6f;
  return p;
}
// The small amount of noise is the breath; the sine and triangle carry the pitch.
SynthPatch flute() {
  SynthPatch p;
  p.saw = 0.0f;
  p.sine = 1.0f;
  p.triangle = 0.3f;
  p.noise = 0.04f;
  p.cutoff = 3000.0f;
  p.amp = {0.04f, 0.3f, 0.85f, 0.2f};
  p.vibratoCents = 20.0f;
  p.vibratoRate = 5.0f;
  return p;
}
// The filter envelope rises more slowly than the level (0.05 against 0.03), so each note brightens
// just after it starts, which makes the swell.
SynthPatch brass() {
  SynthPatch p;
  p.saw = 1.0f;
  p.unison = 3;
  p.detuneCents = 9.0f;
  p.spread = 0.5f;
  p.cutoff = 500.0f;
  p.resonance = 0.9f;
  p.envOctaves = 2.4f;
  p.filterEnv = {0.05f, 0.3f, 0.45f, 0.2f};
  p.amp = {0.03f, 0.3f, 0.8f, 0.2f};
  p.vibratoCents = 10.0f;
  p.gain = 0.7f;
  return p;
}
}  // namespace lead

}  // namespace qv::soundgen
