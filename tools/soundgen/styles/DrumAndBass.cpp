/*
 * Describes one preset as data: patterns, patches and effect amounts go into a Style, and no audio
 * is rendered here. The Flavor is filled in first, because the beats read its kit through k and
 * the fx, perc, vox and one-shot builders take the whole Flavor at the end. In between, six clips
 * each are written out for beat, bass, lead and pad. Clips that need a setting the small builders
 * do not offer are built in a local, changed, then pushed.
 */
#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

// Drum & bass, 172 BPM, D minor, Dm Bb Gm Am: two-step and rolling breaks, reese and
// sub basses, liquid keys and strings.
Style makeDrumAndBass() {
  Style s;
  s.name = "Drum & Bass";
  s.folder = "DrumAndBass";
  s.ind = 2;
  s.bpm = 172;
  s.key = {2, Mode::Minor};
  // Zero-based scale degrees, one chord per bar: counted from D in the minor scale, 0 is Dm, 5 is
  // Bb, 3 is Gm and 4 is Am.
  s.progression = {0, 5, 3, 4};

  Flavor f;
  f.kit = standardKit();
  f.kit.kick.pitchHz = 56.0f;
  f.kit.kick.decay = 0.7f;
  f.kit.kick.click = 0.8f;
  f.kit.snare.pitchHz = 205.0f;
  f.kit.snare.tone = 0.75f;
  f.kit.snare.gain = 1.0f;
  f.kit.hat.tone = 0.85f;
  f.kit.ride.tone = 0.7f;
  f.stab = lead::stab();
  f.space = 0.3f;
  const Kit& k = f.kit;

  auto& beat = s.loops[Beat];
  // Sixteen steps make a bar, four to a beat. The snare on steps 4 and 12 (from zero) lands on
  // beats 2 and 4, and the second kick on step 10 falls half a beat after beat 3.
  beat.push_back(beatClip({{k.kick, "x.........x....."},
                           {k.snare, "....x.......x..."},
                           {k.hat, "x.o.x.o.x.o.x.o.", 0.7f, 0.25f},
                           {k.openHat, "..............x.", 0.5f, -0.2f}}));
  beat.push_back(beatClip({{k.kick, "x.........x..x..|x.......x.x....."},
                           {k.snare, "....x..g....x...|....x.......x..g"},
                           {k.hat, "xgxgxgxgxgxgxgxg", 0.7f, 0.2f},
                           {k.openHat, "......x.......x.", 0.45f, -0.25f}}));
  beat.push_back(beatClip({{k.kick, "x.x.......xx....|x.x.......x....."},
                           {k.snare, "....x..x.x..x..x|.x..x..x.x....x."},
                           {k.ride, "x.x.x.x.x.x.x.x.", 0.6f, 0.3f}}));
  // Half-time feel: the snare has a single hit on step 8, which is beat 3, while the hats keep the
  // full-speed pulse.
  beat.push_back(beatClip({{k.kick, "x.......x.x.....|x.........x....."},
                           {k.snare, "........x......."},
                           {k.hat, "x.xxx.xxx.xxx.xx", 0.7f, -0.2f},
                           {k.rim, "...x.......x....", 0.6f, 0.3f}}));
  beat.push_back(beatClip({{k.kick, "x.....x...x.....|x.....x.x......."},
                           {k.snare, "....x.x.g...x..g|....x..g..x.x..."},
                           {k.shaker, "gxgxgxgxgxgxgxgx", 0.6f, 0.3f},
                           {k.rim, "..x.......x.....", 0.5f, -0.3f}},
                          0.1));
  // The crash row spells out an empty second bar so that it sounds once in two bars; the one-bar
  // rows beside it play in both.
  beat.push_back(beatClip({{k.kick, "x.....x.x.......|x.........x....."},
                           {k.snare, "....x.......x..."},
                           {k.ride, "xoxoxoxoxoxoxoxo", 0.5f, 0.25f},
                           {k.crash, "x...............|................", 0.55f},
                           {k.openHat, "..x...x...x...x.", 0.45f, -0.2f}}));

  auto& b = s.loops[Bass];
  // The reese an octave above the sub's floor: from 26 its roots fell near 35 Hz.
  b.push_back(toneClip(toneLine(bass::reese(), "x-------x-------|x-------x---x---", "0 0|0 0 -1", 38), 0.0f));
  b.push_back(toneClip(toneLine(bass::sub(), "x.........x.....|x.........x..x..", "0 0|0 0 -1", 26), 0.0f));
  {
    // toneClip has no wobble arguments, so the clip is changed before push_back copies it. One
    // note is held for the bar and the filter makes the rhythm: at 172 BPM a beat is about 349 ms,
    // so 0.25 beats is about 87 ms and 0.125 about 44 ms.
    ClipDef c = toneClip(toneLine(bass::wobble(), "x---------------", "0", 26), 0.0f);
    c.fx.wobbleDepth = 3.8f;
    c.fx.wobbleCutoff = 110.0f;
    c.fx.wobbleBeats = "0.25 0.5 0.125 0.25";
    b.push_back(c);
  }
  b.push_back(toneClip(toneLine(bass::pluck(), ".x.x..x..x.x..x.", "0 3 2 0 3 1", 26), 0.05f));
  b.push_back(toneClip(toneLine(bass::fm(), "x..x......x.x...|x..x....x...x.x.", "0 0 3 0 2", 26), 0.0f));
  {
    // Eight onsets take the eight notes in turn. legato belongs to the line, so it is set before
    // toneClip builds the clip from it.
    ToneLine t = toneLine(bass::acid(), "x.x.x.x.x.x.x.x.", "0 3 2 0 s1 0 4 3", 26);
    t.legato = true;
    b.push_back(toneClip(t, 0.05f, 0.1f, 0.75));
  }

  auto& l = s.loops[Lead];
  {
    ToneLine t = chordLine(lead::epiano(), "x-----x-----x---", 65);
    t.ninth = true;
    l.push_back(toneClip(t, 0.3f, 0.1f, 0.75));
  }
  l.push_back(
      toneClip(toneLine(lead::bell(), "xxxxxxxxxxxxxxxx", "0 2 4 2 3 4 5 4", 62, 0.7f), 0.3f, 0.15f, 0.75));
  l.push_back(
      toneClip(toneLine(lead::pluck(), "x..x..x...x..x..|x..x..x.x.x.....", "5 4 3 4 2|5 6 5 4 3 2", 57),
               0.25f, 0.3f, 0.75));
  l.push_back(toneClip(toneLine(lead::square(), "x-------x---x---", "4 3 2", 57, 0.8f), 0.3f, 0.2f, 1.5));
  l.push_back(toneClip(chordLine(lead::supersaw(), "x.......x..x....", 67, false), 0.3f));
  l.push_back(
      toneClip(toneLine(lead::flute(), "x-----x-x-------|x---x---x-x-x---", "3 4 5 4|6 5 4 3 2", 60, 0.8f),
               0.35f, 0.15f, 1.5));

  auto& p = s.loops[Pad];
  p.push_back(padClip(pad::strings(), "x---------------", 62, false));
  {
    ClipDef c = padClip(pad::warm(), "x---------------", 60, true);
    c.fx.pump = 0.4f;
    p.push_back(c);
  }
  p.push_back(padClip(pad::glass(), "x-------x-------", 72, true));
  p.push_back(padClip(pad::airy(), "x---------------", 69, false));
  p.push_back(padClip(pad::dark(), "x---------------", 55, false));
  {
    ClipDef c = padClip(pad::keys(), "x-x-x-x-x-x-x-x-", 64, true);
    // Relies on padClip having put at least one line into tones.
    c.tones[0].strum = 0.025f;
    p.push_back(c);
  }

  // makeStarterKit takes index 4 of this group, so it needs at least five clips, and reordering
  // them changes the start folder.
  s.loops[Fx] = fxLoops(f);
  s.loops[Perc] = percLoops(f, s.key);
  s.loops[Vox] = voxLoops(f);
  s.shots = oneShots(f, s.key);
  return s;
}

}  // namespace qv::soundgen
