/*
 * Describes the trap preset as data. The kit, half-time flag, stab and space go into a Flavor
 * first, then beats, basses, leads and pads are written out by hand, and the shared builders make
 * the remaining groups from that same Flavor. Variants of a sound or patch are made on local
 * copies, so one clip can differ without changing its neighbours. makeStarterKit takes nothing
 * from this style, so reordering clips here affects this preset alone.
 */
#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

// Trap, 140 BPM with a half-time feel (snare on three), C minor, Cm Ab Bb Gm: 808s that
// glide, rolling hats, bells and flutes.
Style makeTrap() {
  Style s;
  s.name = "Trap";
  s.folder = "Trap";
  s.ind = 3;
  s.bpm = 140;
  s.key = {0, Mode::Minor};
  s.progression = {0, 5, 6, 4};

  Flavor f;
  f.kit = standardKit();
  f.kit.kick.pitchHz = 55.0f;
  f.kit.kick.decay = 0.6f;
  f.kit.kick.click = 0.8f;
  f.kit.clap.tone = 0.7f;
  f.kit.snare.tone = 0.7f;
  f.kit.hat.tone = 0.9f;
  f.kit.hat.decay = 0.7f;
  // Tells only the shared builders about the half-time feel. The beats below spell it out
  // themselves, with a snare or clap on step 8, the third beat, in each one.
  f.halfTime = true;
  f.stab = lead::bell();
  f.space = 0.3f;
  const Kit& k = f.kit;
  // A copy, so the kit's own kick stays as it is for the other beats and the shared builders. It
  // keeps the decay of 0.6 and click of 0.8 set above; only kind and pitch differ. 49 Hz is close
  // to G1, MIDI note 31, the number used as the bass floor.
  DrumSound boom = k.kick;
  boom.kind = DrumKind::Kick808;
  boom.pitchHz = 49.0f;

  auto& beat = s.loops[Beat];
  beat.push_back(beatClip({{k.kick, "x.......x.x.....|x......x..x....."},
                           {k.clap, "........x......."},
                           {k.snare, "........x.......", 0.6f},
                           {k.hat, "x.x.x.x.x.x.x.x.|x.x.x.x.xrx.x.tt", 0.7f, 0.25f}}));
  beat.push_back(beatClip({{k.kick, "x..x......x.....|x..x....x......."},
                           {k.snare, "........x......."},
                           {k.hat, "xgxgxgxgtttgxgxg|xgxgxgxgxgxgtttt", 0.65f, -0.2f},
                           {k.openHat, "..............x.", 0.5f, 0.3f}}));
  // The hat has twelve steps against sixteen in each kick bar, so it runs three to a beat over
  // four.
  beat.push_back(beatClip({{k.kick, "x.........x.....|x.........x..x.."},
                           {k.clap, "........x......."},
                           {k.snare, "........x.......", 0.5f},
                           {k.hat, "x.xx.xx.xx.x", 0.7f, 0.2f}}));
  beat.push_back(beatClip({{k.kick, "x......x.x......"},
                           {k.snare, "........x.....g."},
                           {k.hat, "x.r.x.r.x.t.x.r.", 0.7f, 0.2f},
                           {k.rim, "...x.......x....", 0.5f, -0.3f}}));
  beat.push_back(beatClip({{k.kick, "x.....x.....x...|x.....x...x....."},
                           {k.snare, "........x......x"},
                           {k.clap, "........x.......", 0.6f},
                           {k.hat, "x..x..x.x..x..x.", 0.7f, -0.25f},
                           {k.openHat, "......x.........", 0.4f, 0.3f}}));
  beat.push_back(beatClip({{boom, "x.......x.......|x.....x.x......."},
                           {k.clap, "........x......."},
                           {k.hat, "xxxxxxxxxxxxxxxx", 0.55f, 0.2f},
                           {k.crash, "x...............|................", 0.5f}}));

  auto& b = s.loops[Bass];
  {
    ToneLine t = toneLine(bass::b808(), "x-------x-x-----|x------x--x-----", "0 0 0|0 0 3", 31);
    t.legato = true;
    b.push_back(toneClip(t, 0.0f));
  }
  {
    ToneLine t = toneLine(bass::b808(), "x---x---x-x-x---", "0 3 0 -1 0", 31);
    t.legato = true;
    // Changes the patch inside this line only; the clip before keeps the glide that b808 supplies.
    // It must come before toneClip, which copies the line with its patch.
    t.patch.glide = 0.12f;
    b.push_back(toneClip(t, 0.0f));
  }
  {
    // The new amp values go into a local copy, and legato is left unset here, unlike in the two
    // 808 clips above.
    SynthPatch short808 = bass::b808();
    short808.amp = {0.002f, 0.4f, 0.0f, 0.08f};
    b.push_back(toneClip(toneLine(short808, "x..x......x.....|x..x....x.x.....", "0 0 3|0 0 2 3", 31), 0.0f));
  }
  b.push_back(toneClip(toneLine(bass::sub(), "x---------------", "0", 31), 0.0f));
  b.push_back(toneClip(toneLine(bass::reese(), "x-------x-------", "0 -1", 31), 0.0f));
  b.push_back(toneClip(toneLine(bass::fm(), "x..x..x.x..x....", "0 0 3 2", 31), 0.0f));

  auto& l = s.loops[Lead];
  l.push_back(
      toneClip(toneLine(lead::bell(), "x..x..x.x..x..x.|x..x..x.x.x.....", "5 4 3 2 3 4|5 4 3 4 2", 60, 0.8f),
               0.3f, 0.15f, 0.75));
  l.push_back(toneClip(toneLine(lead::flute(), "x---x-x-x---x---", "4 3 2 3 4", 60, 0.8f), 0.35f, 0.1f, 1.5));
  // Six notes for twelve onsets, so the figure covers half the bar. At three steps per beat, the
  // one-beat delay lands on the grid.
  l.push_back(toneClip(toneLine(lead::pluck(), "xxxxxxxxxxxx", "0 1 2 3 2 1", 57, 0.7f), 0.25f, 0.2f, 1.0));
  l.push_back(toneClip(chordLine(lead::epiano(), "x-------x-------", 60), 0.3f));
  l.push_back(
      toneClip(toneLine(lead::square(), "x-x-..x-x-..x-..|x-x-..x-x-x-x---", "3 2 1 2 3|3 2 1 0 1", 57, 0.8f),
               0.25f, 0.15f, 0.75));
  l.push_back(toneClip(chordLine(lead::brass(), "x.....x.........|x.....x...x.....", 62, false), 0.3f));

  auto& p = s.loops[Pad];
  p.push_back(padClip(pad::dark(), "x---------------", 55, false));
  p.push_back(padClip(pad::strings(), "x---------------", 63, false));
  p.push_back(padClip(pad::glass(), "x---------------", 72, true));
  {
    ClipDef c = padClip(pad::airy(), "x---------------", 67, false);
    // Cuts a single held chord into a three-per-beat rhythm, the same pattern as the hat of the
    // third beat clip.
    c.fx.gate = "x.xx.xx.xx.x";
    p.push_back(c);
  }
  p.push_back(padClip(pad::warm(), "x-------x-------", 60, true));
  p.push_back(padClip(pad::keys(), "x-----x-----x---", 62, true));

  // The boom sound is not part of the Flavor, so these builders receive the plain 55 Hz kick,
  // along with the half-time flag and the bell as stab.
  s.loops[Fx] = fxLoops(f);
  s.loops[Perc] = percLoops(f, s.key);
  s.loops[Vox] = voxLoops(f);
  s.shots = oneShots(f, s.key);
  return s;
}

}  // namespace qv::soundgen
