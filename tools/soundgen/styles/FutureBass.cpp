/*
 * Describes the future bass preset as data for the renderer. One Flavor feeds two uses: its kit
 * supplies the sounds for the beat rows written out here, and the whole of it goes to the shared
 * builders at the end for fx, percussion, vox and one-shots, so it must be complete before those
 * calls. The bass, lead and pad loops name their own sounds and do not read the flavor.
 */
#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

// Future bass, 150 BPM half-time, F major, F C Dm Bb: big pumping supersaw chords,
// wobbling chord stabs, plucks and vocal chops.
Style makeFutureBass() {
  Style s;
  s.name = "Future Bass";
  s.folder = "FutureBass";
  s.ind = 4;
  s.bpm = 150;
  s.key = {5, Mode::Major};
  // With F as 0, the degrees 0, 4, 5, 3 of the major scale are F, C, D and Bb; the scale's own
  // notes make the chord on D minor.
  s.progression = {0, 4, 5, 3};

  Flavor f;
  f.kit = standardKit();
  f.kit.kick.pitchHz = 54.0f;
  f.kit.kick.decay = 0.8f;
  f.kit.kick.click = 0.7f;
  f.kit.snare.pitchHz = 215.0f;
  f.kit.snare.tone = 0.8f;
  f.kit.clap.tone = 0.75f;
  f.kit.hat.tone = 0.9f;
  // halfTime reaches the shared builders through f. The beats below are not given f and place
  // their half-time snare, step 9 of 16, by hand.
  f.halfTime = true;
  f.stab = lead::supersaw();
  // Changes the stab of this flavor alone; the supersaw leads below call lead::supersaw() again
  // and do not get this value.
  f.stab.unison = 5;
  f.space = 0.35f;
  const Kit& k = f.kit;

  auto& beat = s.loops[Beat];
  beat.push_back(beatClip({{k.kick, "x.........x.....|x.......x.x....."},
                           {k.snare, "........x......."},
                           {k.clap, "........x.......", 0.7f},
                           {k.hat, "x.x.x.x.x.x.x.x.", 0.65f, 0.25f}}));
  beat.push_back(beatClip({{k.kick, "x......x..x.....|x......x........"},
                           {k.snare, "........x......."},
                           {k.hat, "x.x.x.x.x.t.x.x.|x.x.x.x.x.x.tttt", 0.65f, -0.2f},
                           {k.openHat, "......x.........", 0.45f, 0.3f}}));
  // The snare sits on beats two and four here instead of beat three, so this loop runs at full
  // time.
  beat.push_back(beatClip({{k.kick, "x.......x......."},
                           {k.snare, "....x.......x..."},
                           {k.hat, "xgxgxgxgxgxgxgxg", 0.6f, 0.2f},
                           {k.openHat, "..x...x...x...x.", 0.4f, -0.2f}}));
  beat.push_back(beatClip({{k.kick, "x..x....x.......|x..x......x....."},
                           {k.snare, "........x..x...."},
                           {k.snap, "....x.......x...", 0.7f, 0.3f},
                           {k.hat, "..x...x...x...x.", 0.6f, -0.25f}}));
  beat.push_back(beatClip({{k.kick, "x.....x...x....."},
                           {k.clap, "........x......."},
                           {k.hat, "x.r.x.x.r.x.t.x.", 0.7f, 0.2f},
                           {k.rim, ".......x.......x", 0.5f, -0.3f}}));
  // A build-up over four bars: the snare hits once, once, twice and then twelve times, four
  // eighths and eight sixteenths. The crash has its one hit on the very first step.
  beat.push_back(
      beatClip({{k.kick, "x...x...x...x..."},
                {k.snare, "........x.......|........x.......|....x.......x...|x.x.x.x.xxxxxxxx"},
                {k.hat, "x.x.x.x.x.x.x.x.", 0.5f, 0.25f},
                {k.crash, "x...............|................|................|................", 0.5f}}));

  auto& b = s.loops[Bass];
  b.push_back(toneClip(toneLine(bass::sub(), "x-------x-------", "0 0", 29), 0.0f));
  {
    ClipDef c = toneClip(toneLine(bass::wobble(), "x---x---x---x---", "0 0 3 0", 29), 0.0f);
    c.fx.wobbleDepth = 3.0f;
    c.fx.wobbleCutoff = 150.0f;
    c.fx.wobbleBeats = "0.5 0.5 1 0.25";
    b.push_back(c);
  }
  b.push_back(toneClip(toneLine(bass::b808(), "x.........x.....|x.......x.x.....", "0 0|0 0 3", 29), 0.0f));
  b.push_back(toneClip(toneLine(bass::pluck(), "x.x.x.x.x.x.x.x.", "0 0 3 0", 29), 0.05f));
  b.push_back(toneClip(toneLine(bass::reese(), "x---------------", "0", 29), 0.0f));
  b.push_back(toneClip(toneLine(bass::fm(), "x..x..x.x..x..x.", "0 3 2 0", 29), 0.0f));

  auto& l = s.loops[Lead];
  {
    ClipDef c = toneClip(chordLine(lead::supersaw(), "x-------x---x---", 67), 0.35f);
    // As the first lead, this clip is the one fitMix sums with the other groups' first loops.
    c.fx.pump = 0.6f;
    l.push_back(c);
  }
  {
    ClipDef c = toneClip(chordLine(lead::supersaw(), "x.x.x.x.x.x.x.x.", 65, false), 0.25f);
    c.fx.wobbleDepth = 3.0f;
    c.fx.wobbleCutoff = 500.0f;
    c.fx.wobbleBeats = "0.5";
    l.push_back(c);
  }
  l.push_back(
      toneClip(toneLine(lead::pluck(), "xxxxxxxxxxxxxxxx", "0 1 2 3 4 3 2 1", 60, 0.7f), 0.25f, 0.25f, 0.75));
  l.push_back(
      toneClip(toneLine(lead::bell(), "x-..x-..x-x-x-..|x-..x-..x---x---", "5 4 3 4 5|6 5 4 3", 62, 0.8f),
               0.35f, 0.15f, 0.75));
  l.push_back(
      toneClip(toneLine(lead::square(), "x---x---x-x-x---", "4 5 4 3 2", 60, 0.8f), 0.3f, 0.2f, 0.75));
  l.push_back(toneClip(toneLine(lead::flute(), "x-------x---x---", "5 4 3", 62, 0.8f), 0.4f, 0.2f, 1.5));

  auto& p = s.loops[Pad];
  {
    ClipDef c = padClip(pad::warm(), "x---------------", 64, true);
    c.fx.pump = 0.6f;
    p.push_back(c);
  }
  p.push_back(padClip(pad::strings(), "x-------x-------", 65, false));
  p.push_back(padClip(pad::glass(), "x---------------", 74, true));
  p.push_back(padClip(pad::airy(), "x---------------", 70, false));
  p.push_back(padClip(pad::keys(), "x-----x-----x---", 62, true));
  {
    ClipDef c = padClip(pad::warm(), "x---------------", 67, false);
    // The chord pattern has a single onset, so the rhythm comes from this gate, with one character
    // for each of the 16 steps.
    c.fx.gate = "x.x.xx.x.x.xx.xx";
    p.push_back(c);
  }

  s.loops[Fx] = fxLoops(f);
  s.loops[Perc] = percLoops(f, s.key);
  s.loops[Vox] = voxLoops(f);
  s.shots = oneShots(f, s.key);
  return s;
}

}  // namespace qv::soundgen
