/*
 * Puts together the house preset, from tempo and harmony through a tuned kit to the loops of the
 * seven groups and the one-shots. Beats go through beatClip, while the bass and lead clips fill a
 * ClipDef field by field, so whatever is not set keeps the struct's default. Each of those clips
 * lives in its own block and is copied into its group as the last step. The closing builders work
 * from the flavor and key, which must be complete by then.
 */
#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

// House, 124 BPM, A minor, Am F C G: four-on-the-floor, offbeat hats, organ and piano stabs.
Style makeHouse() {
  Style s;
  s.name = "House";
  s.folder = "House";
  s.ind = 0;
  s.bpm = 124;
  s.key = {9, Mode::Minor};
  // Counted from 0, the degrees 0, 5, 2, 6 of A minor are A, F, C and G.
  s.progression = {0, 5, 2, 6};

  Flavor f;
  f.kit = standardKit();
  f.kit.kick.pitchHz = 50.0f;
  f.kit.kick.drive = 0.25f;
  f.kit.clap.tone = 0.6f;
  f.kit.hat.tone = 0.8f;
  // Goes with f to the builders at the end. Clips written out here do not see it; the last bass,
  // for one, sets its own swing of 0.2.
  f.swing = 0.12;
  f.space = 0.25f;
  const Kit& k = f.kit;

  auto& beat = s.loops[Beat];
  // Kick on steps 1, 5, 9 and 13, one a beat; the open hat at 3, 7, 11 and 15 falls halfway
  // between kicks, about 0.24 s after each at 124 BPM.
  beat.push_back(beatClip({{k.kick, "x...x...x...x..."},
                           {k.clap, "....x.......x..."},
                           {k.openHat, "..x...x...x...x.", 0.8f, 0.2f},
                           {k.hat, "g.g.g.g.g.g.g.g.", 0.6f, -0.2f}}));
  beat.push_back(beatClip({{k.kick, "x...x...x...x..."},
                           {k.clap, "....x.......x..."},
                           {k.hat, "gxogxogxgxogxogx", 0.8f, 0.25f},
                           {k.snare, "...........g...g|.......g......g.", 0.5f}},
                          0.3));
  beat.push_back(beatClip({{k.kick, "x...x...x...x..."},
                           {k.rim, "..x..x....x..x..", 0.9f, 0.3f},
                           {k.snap, "....x.......x...", 0.8f, -0.1f},
                           {k.hat, "..o...o...o...o.", 0.6f, -0.25f}},
                          0.2));
  beat.push_back(beatClip({{k.kick, "x.....x...x.....|x.....x..x..x..."},
                           {k.snare, "....x.......x..."},
                           {k.hat, "xgxgxgxgxgxgxgxg", 0.7f, 0.2f},
                           {k.openHat, "..............x.", 0.7f, -0.2f}}));
  beat.push_back(beatClip({{k.kick, "x.........x..x..|x......x..x....."},
                           {k.snare, "....x.......x...", 0.9f},
                           {k.hat, "x.xox.xox.xox.xo", 0.7f, 0.25f},
                           {k.rim, ".......x.......x|...x............", 0.5f, -0.3f}},
                          0.35));
  // The clap keeps steps 5 and 13 for three bars, then fills the fourth with seven hits, ending in
  // four sixteenths that lead back to the loop's start.
  beat.push_back(
      beatClip({{k.kick, "x...x...x...x..."},
                {k.clap, "....x.......x...|....x.......x...|....x.......x...|....x...x.x.xxxx", 1.0f},
                {k.ride, "x.x.x.x.x.x.x.x.", 0.6f, 0.3f},
                {k.openHat, "..x...x...x...x.", 0.6f, -0.2f},
                {k.crash, "x...............|................|................|................", 0.6f}}));

  // A reference, so the clips land in the style itself; a plain auto would fill a copy that is
  // lost at return.
  auto& bassLoops = s.loops[Bass];
  {
    ClipDef c;
    c.tones.push_back(toneLine(bass::warm(), "..x-..x-..x-..x-", "0 0 0 3", 33));
    c.fx.pump = 0.2f;
    bassLoops.push_back(c);
  }
  {
    ClipDef c;
    c.tones.push_back(toneLine(bass::pluck(), ".xxx.xxx.xxx.xxx", "0 0 3", 33));
    bassLoops.push_back(c);
  }
  {
    ClipDef c;
    c.tones.push_back(
        toneLine(bass::organ(), "x..x..x...x..x..|x..x..x...x.x.x.", "0 0 3 2 0|0 0 3 2 1 0 3", 33));
    bassLoops.push_back(c);
  }
  {
    ClipDef c;
    ToneLine t = toneLine(bass::acid(), "x.xxx.x.xx.xx.x.", "0 3 0 s1 2 0 3 -1 0 2", 33);
    // legato belongs to the line, so it is set before push_back copies t into the clip.
    t.legato = true;
    c.tones.push_back(t);
    c.fx.delay = 0.1f;
    c.fx.delayBeats = 0.75;
    bassLoops.push_back(c);
  }
  {
    ClipDef c;
    c.tones.push_back(toneLine(bass::sub(), "x-------x-----x-", "0 0 -1", 33));
    bassLoops.push_back(c);
  }
  {
    ClipDef c;
    // Six onsets and six numbers stand on either side of the bar line; editing one string without
    // the other would break that pairing.
    c.tones.push_back(
        toneLine(bass::fm(), "x..x.x..x.x.x...|x..x.x....x.x.x.", "0 3 2 3 0 1|0 3 2 0 1 3", 33));
    c.swing = 0.2;
    bassLoops.push_back(c);
  }

  auto& leads = s.loops[Lead];
  {
    ClipDef c;
    ToneLine t = toneLine(lead::stab(), "..x...x...x..x..", "C", 55);
    t.centre = 67;
    c.tones.push_back(t);
    c.fx.reverb = 0.25f;
    c.fx.delay = 0.12f;
    leads.push_back(c);
  }
  {
    ClipDef c;
    c.tones.push_back(toneLine(lead::pluck(), "xxxxxxxxxxxxxxxx", "0 1 2 3 2 1 3 4", 57, 0.8f));
    c.fx.delay = 0.25f;
    c.fx.delayBeats = 0.75;
    c.fx.reverb = 0.2f;
    leads.push_back(c);
  }
  {
    ClipDef c;
    // The onsets of the first bar are 3, 3 and 2 steps apart, twice over; the second bar starts
    // the same way and ends in two steps of four.
    c.tones.push_back(
        toneLine(lead::supersaw(), "x--x--x-x--x--x-|x--x--x-x---x---", "3 4 5 4 3 2|5 4 3 2 1", 57));
    c.fx.reverb = 0.3f;
    c.fx.pump = 0.3f;
    leads.push_back(c);
  }
  {
    ClipDef c;
    ToneLine t = toneLine(lead::organ(), "x.x..x.x..x.x...", "C", 52);
    t.centre = 64;
    t.seventh = false;
    c.tones.push_back(t);
    c.fx.reverb = 0.15f;
    leads.push_back(c);
  }
  {
    ClipDef c;
    c.tones.push_back(toneLine(lead::bell(), "x...x..x..x.x...|x...x..x.x......", "5 4 3 4|6 5 4", 60, 0.9f));
    c.fx.reverb = 0.35f;
    c.fx.delay = 0.2f;
    c.fx.delayBeats = 0.75;
    leads.push_back(c);
  }
  {
    ClipDef c;
    c.tones.push_back(
        toneLine(lead::square(), "x---x-x-x-------|x-x-x---x---x---", "4 3 2 3|4 5 4 3 2", 57, 0.8f));
    c.fx.reverb = 0.25f;
    c.fx.delay = 0.15f;
    leads.push_back(c);
  }

  auto& pads = s.loops[Pad];
  {
    ClipDef c = padClip(pad::warm(), "x---------------", 62, false);
    c.fx.pump = 0.45f;
    pads.push_back(c);
  }
  pads.push_back(padClip(pad::strings(), "x-------x-------", 65, false));
  {
    ClipDef c = padClip(pad::warm(), "x---------------", 66, false);
    // The pad is one long chord; this 16-step gate is what gives it a rhythm.
    c.fx.gate = "x.xx.xx.x.xx.x.x";
    pads.push_back(c);
  }
  pads.push_back(padClip(pad::glass(), "x---------------", 72, true));
  {
    ClipDef c = padClip(pad::keys(), "x-----x---x-----|x-----x-------x-", 62, true);
    c.swing = 0.15;
    pads.push_back(c);
  }
  pads.push_back(padClip(pad::airy(), "x---------------", 69, false));

  s.loops[Fx] = fxLoops(f);
  s.loops[Perc] = percLoops(f, s.key);
  s.loops[Vox] = voxLoops(f);
  s.shots = oneShots(f, s.key);
  return s;
}

}  // namespace qv::soundgen
