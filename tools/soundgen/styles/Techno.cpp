/*
 * Describes the techno preset as data, starting with a Flavor whose kit and stab patch feed both
 * the clips written here and the shared builders at the end. Most clips come straight from the
 * small helpers; where a clip needs an effect they have no argument for, it is held in a local,
 * changed and then pushed. Push order is part of the contract, since makeStarterKit takes beats 1
 * and 4, bass 1 and lead 3 by index.
 */
#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

// Techno, 130 BPM, F minor, Fm Fm Db Eb: rumbling kick, driving hats, dub stabs and acid.
Style makeTechno() {
  Style s;
  s.name = "Techno";
  s.folder = "Techno";
  // Equals this style's position in allStyles, counted from zero.
  s.ind = 1;
  s.bpm = 130;
  s.key = {5, Mode::Minor};
  s.progression = {0, 0, 5, 6};

  Flavor f;
  f.kit = standardKit();
  f.kit.kick.pitchHz = 46.0f;
  f.kit.kick.decay = 1.25f;
  f.kit.kick.drive = 0.55f;
  f.kit.kick.click = 0.7f;
  f.kit.clap.tone = 0.3f;
  f.kit.clap.decay = 1.3f;
  f.kit.hat.tone = 0.9f;
  f.kit.hat.decay = 0.8f;
  f.kit.snare.drive = 0.5f;
  f.kit.ride.tone = 0.8f;
  f.stab = lead::stab();
  // Darkens this Flavor's stab before anything uses it. The first lead clip and the shared
  // builders both receive the patch with this cutoff.
  f.stab.cutoff = 600.0f;
  f.space = 0.3f;
  const Kit& k = f.kit;

  auto& beat = s.loops[Beat];
  beat.push_back(beatClip({{k.kick, "x...x...x...x..."},
                           {k.clap, "....x.......x..."},
                           {k.openHat, "..x...x...x...x.", 0.7f, 0.2f},
                           {k.hat, "xgxgxgxgxgxgxgxg", 0.6f, -0.25f}}));
  beat.push_back(beatClip({{k.kick, "x...x...x...x..."},
                           {k.ride, "x.o.x.o.x.o.x.o.", 0.7f, 0.3f},
                           {k.hat, "oxoxoxoxoxoxoxox", 0.6f, -0.2f},
                           {k.rim, "...x..x....x.x..|...x..x..x....x.", 0.7f, 0.35f}}));
  // The snare stays silent for three bars and enters only at the end of the fourth, on steps 12,
  // 14 and 15, as a fill. The empty bars are what keep it from sounding earlier.
  beat.push_back(
      beatClip({{k.kick, "x...x...x...x..."},
                {k.hat, "x.xx.x.xx.x.x.xx", 0.75f, 0.2f},
                {k.snare, "................|................|................|............x.xx", 0.7f}}));
  beat.push_back(beatClip({{k.kick, "x..x..x...x..x..|x..x..x...x.x..."},
                           {k.snare, "....x.......x..."},
                           {k.hat, "x.r.x.x.x.r.x.t.", 0.7f, 0.25f},
                           {k.openHat, "......x.......x.", 0.5f, -0.2f}}));
  beat.push_back(beatClip({{k.kick, "x...x...x...x..."},
                           {k.clap, "............x..."},
                           {k.rim, "...x......x..x..", 0.8f, -0.3f},
                           {k.openHat, "..x...x...x...x.", 0.8f, 0.25f}},
                          0.1));
  beat.push_back(beatClip({{k.kick, "x...x...x...x..."},
                           {k.clap, "....x.......x...|....x.......x...|....x.......x...|....x...xxxxxxxx"},
                           {k.openHat, "..x...x...x...x.", 0.7f, 0.2f},
                           {k.hat, "xxxxxxxxxxxxxxxx", 0.5f, -0.25f},
                           {k.crash, "x...............|................", 0.5f}}));
  // Adds clip drive to all six beats, on top of the drive already set on the kick and snare
  // sounds.
  for (ClipDef& c : beat) {
    c.fx.drive = 0.15f;
  }

  auto& b = s.loops[Bass];
  b.push_back(toneClip(toneLine(bass::sub(), "..x-..x-..x-..x-", "0", 29), 0.0f));
  {
    ToneLine t = toneLine(bass::acid(), "xxx.xx.xxx.xx.x.", "0 0 3 0 s1 0 -1 0 2", 29);
    t.legato = true;
    b.push_back(toneClip(t, 0.1f, 0.15f, 0.75));
  }
  b.push_back(toneClip(toneLine(bass::reese(), "x-------x---x---", "0 0 -1", 29), 0.0f));
  b.push_back(toneClip(toneLine(bass::fm(), "x..x..x..x..x.x.", "0 0 0 3 0 2", 29), 0.0f));
  b.push_back(toneClip(toneLine(bass::pluck(), ".x.x.x.x.x.x.x.x", "0 3", 29), 0.05f));
  {
    ClipDef c = toneClip(toneLine(bass::wobble(), "x---------------", "0", 29), 0.0f);
    // The bass holds a single note through the bar, so the movement has to come from the wobble.
    // Its lengths shrink from 1 beat to 0.25, which at 130 BPM is about 462 ms down to 115 ms.
    c.fx.wobbleDepth = 3.5f;
    c.fx.wobbleCutoff = 120.0f;
    c.fx.wobbleBeats = "1 1 0.5 0.25";
    b.push_back(c);
  }

  auto& l = s.loops[Lead];
  {
    ClipDef c = toneClip(chordLine(f.stab, "x.....x.........|...x......x.....", 62), 0.3f, 0.35f, 0.75);
    c.fx.delayFeedback = 0.55f;
    l.push_back(c);
  }
  l.push_back(toneClip(toneLine(lead::acidLead(), "xxxxxxxxxxxxxxxx", "0 3 2 0 4 3 0 s1", 53, 0.8f), 0.15f,
                       0.2f, 0.75));
  // Twelve steps to the bar make three per beat, so the delay is a whole beat, exactly three
  // steps. The 0.75 used on the sixteen-step stab would be 2.25 steps here and fall between the
  // notes.
  l.push_back(toneClip(toneLine(lead::bell(), "x.xx.xx.xx.x", "0 2 4 3", 60, 0.9f), 0.35f, 0.2f, 1.0));
  l.push_back(
      toneClip(toneLine(lead::square(), "x..x..x.x..x..x.", "3 3 5 4 3 2", 53, 0.8f), 0.2f, 0.15f, 0.5));
  l.push_back(
      toneClip(toneLine(lead::supersaw(), "x-------x-------|x---x---x-------", "4 5|4 3 2", 57), 0.35f));
  l.push_back(toneClip(chordLine(lead::brass(), "x.......x.......|......x.x.......", 60, false), 0.3f, 0.1f));

  auto& p = s.loops[Pad];
  p.push_back(padClip(pad::dark(), "x---------------", 56, false));
  p.push_back(padClip(pad::strings(), "x-------x-------", 63, false));
  p.push_back(padClip(pad::glass(), "x---------------", 72, true));
  {
    ClipDef c = padClip(pad::airy(), "x---------------", 68, false);
    // Not the same as the gate that padClip sets on the tone line: this is a rhythm string for the
    // clip's effects, here with all sixteen steps on.
    c.fx.gate = "xxxxxxxxxxxxxxxx";
    p.push_back(c);
  }
  {
    ClipDef c = padClip(pad::warm(), "x---------------", 60, true);
    c.fx.pump = 0.55f;
    p.push_back(c);
  }
  {
    ClipDef c = padClip(pad::warm(), "x---x---x---x---", 66, false);
    c.fx.delay = 0.25f;
    c.fx.delayBeats = 0.75;
    p.push_back(c);
  }

  // These builders read the finished Flavor, so any change to its kit, stab or space alters these
  // groups and the one-shots as well as the beats above.
  s.loops[Fx] = fxLoops(f);
  s.loops[Perc] = percLoops(f, s.key);
  s.loops[Vox] = voxLoops(f);
  s.shots = oneShots(f, s.key);
  return s;
}

}  // namespace qv::soundgen
