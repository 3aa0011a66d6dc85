/*
 * Describes the swung lo-fi preset as data, then ages it in a second pass: each group is filled
 * with clips first, and a loop over the finished group sets its effects. The loops must run after
 * the pushes, since they change only the clips already in the vector. Beat, bass, lead, pad, perc
 * and vox go through dusty with their own wobble depth, while the fx loops and one-shots stay as
 * their builders return them. One swing amount is shared by the drums, basses and leads and,
 * through the Flavor, by the later builders.
 */
#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

namespace {
// The lo-fi sound: tape wobble, a touch of bit reduction and a darker top.
void dusty(ClipDef& c, float wow) {
  // Wobble and bit reduction replace whatever the clip had, so a group's call decides them for all
  // its clips.
  c.fx.wowFlutter = wow;
  c.fx.bitCrush = 0.15f;
  // Zero counts as no cutoff set. A clip that already has its own low-pass keeps it, even one
  // above 7000.
  if (c.fx.lowPass == 0.0f) {
    c.fx.lowPass = 7000.0f;
  }
}
}  // namespace

// Lo-fi hip-hop, 86 BPM, Eb major, Fm7 Bb7 Ebmaj7 Cm7 (ii-V-I-vi): swung boom-bap drums,
// electric piano, soft bass, vinyl crackle and tape wobble.
Style makeLofi() {
  Style s;
  s.name = "Lo-fi Hip-Hop";
  s.folder = "Lofi";
  s.ind = 5;
  s.bpm = 86;
  s.key = {3, Mode::Major};
  // Zero-based degrees of Eb major: 1 is Fm, 4 is Bb, 0 is Eb and 5 is Cm, so the loop starts on
  // the ii chord and reaches the home chord in bar 3.
  s.progression = {1, 4, 0, 5};

  Flavor f;
  f.kit = standardKit();
  f.kit.kick.pitchHz = 56.0f;
  f.kit.kick.decay = 0.6f;
  f.kit.kick.click = 0.2f;
  f.kit.kick.drive = 0.1f;
  f.kit.snare.tone = 0.3f;
  f.kit.snare.decay = 0.8f;
  f.kit.hat.tone = 0.3f;
  f.kit.openHat.tone = 0.3f;
  f.kit.ride.tone = 0.35f;
  f.kit.vinyl.gain = 0.5f;
  f.swing = 0.3;
  f.stab = pad::keys();
  f.space = 0.3f;
  const Kit& k = f.kit;

  auto& beat = s.loops[Beat];
  // Same value as f.swing, which reaches only the builders that take f. Change both together, or
  // these clips and the percussion will no longer share one groove.
  const double sw = 0.3;
  beat.push_back(beatClip({{k.kick, "x.........x.....|x.......x.x....."},
                           {k.snare, "....x.......x..."},
                           {k.hat, "x.x.x.x.x.x.x.x.", 0.6f, 0.25f},
                           {k.vinyl, "x..x.x...x..x.x.x...x..x.x..x...", 0.6f, 0.0f, 0.4f}},
                          sw));
  beat.push_back(beatClip({{k.kick, "x......x..x.....|x......x..x..x.."},
                           {k.snare, "....x.......x..g"},
                           {k.hat, "xgxgxgxgxgxgxgxg", 0.55f, -0.2f},
                           {k.rim, "..g.......g.....", 0.5f, 0.3f}},
                          sw));
  // No snare here: the rim plays the backbeat on beats 2 and 4.
  beat.push_back(beatClip({{k.kick, "x.....x.x.......|x.........x..x.."},
                           {k.rim, "....x.......x..."},
                           {k.shaker, "gogogogogogogogo", 0.5f, 0.3f}},
                          sw));
  beat.push_back(beatClip({{k.kick, "x..x......x.....|x..x....x.x....."},
                           {k.snare, "....x.......x..."},
                           {k.ride, "x...x..xx...x..x", 0.6f, 0.3f}},
                          sw));
  beat.push_back(beatClip({{k.kick, "x.......x.......|x.......x..x...."},
                           {k.snare, "....x.......x..."},
                           {k.vinyl, "x.x..x.x.x..x..xx.x..x.x..x.x..x", 0.8f, 0.0f, 0.5f},
                           {k.openHat, "..............o.", 0.4f, -0.2f}},
                          sw));
  beat.push_back(beatClip({{k.kick, "x.x.......x.....|x.x.......x..x.."},
                           {k.snare, "....x.......x..."},
                           {k.hat, "xgxoxgxoxgxoxgxo", 0.55f, 0.2f},
                           {k.snap, "...........g....", 0.4f, -0.3f}},
                          sw));
  // Zero wobble keeps the drums' pitch steady. The cutoff is set after dusty and without a test,
  // so every beat ends at 9000, brighter than the 7000 dusty fills in.
  for (ClipDef& c : beat) {
    dusty(c, 0.0f);
    c.fx.lowPass = 9000.0f;
  }

  auto& b = s.loops[Bass];
  // The two warm basses sit an octave above the others' floor: from 27 their roots fell near
  // 30 Hz, below what small speakers play.
  b.push_back(
      toneClip(toneLine(bass::warm(), "x.....x...x.....|x.......x..x....", "0 2 0|0 -1 0", 39), 0.0f));
  // Notes pair with onsets in order: four onsets, one on each beat, take the four entries.
  b.push_back(toneClip(toneLine(bass::warm(), "x---x---x---x---", "0 1 2 s-1", 39), 0.05f));
  b.push_back(toneClip(toneLine(bass::sub(), "x-------x-------", "0 -1", 27), 0.0f));
  b.push_back(toneClip(toneLine(bass::fm(), "x..x..x...x.....", "0 0 2 1", 27), 0.05f));
  b.push_back(toneClip(toneLine(bass::pluck(), "x.x...x.x.x.....", "0 3 0 2 1", 27), 0.05f));
  b.push_back(toneClip(toneLine(bass::organ(), "x-..x-..x-x-..x.", "0 0 2 3 1", 27), 0.05f));
  for (ClipDef& c : b) {
    // toneClip takes no swing, unlike beatClip, so it is set on the finished clips; without this
    // the basses would play straight against swung drums.
    c.swing = sw;
    dusty(c, 6.0f);
  }

  auto& l = s.loops[Lead];
  {
    ToneLine t = chordLine(lead::epiano(), "x-----x---x-----|x-------x-----x-", 63);
    t.ninth = true;
    t.strum = 0.012f;
    l.push_back(toneClip(t, 0.3f));
  }
  // The 0.75-beat delay is three sixteenths, about 523 ms at 86 BPM, so echoes fall between the
  // beats.
  l.push_back(
      toneClip(toneLine(lead::epiano(), "..x.x...x..x.x..|x..x....x.x.....", "4 3 2 3 4|5 4 3 2", 60, 0.9f),
               0.3f, 0.15f, 0.75));
  l.push_back(
      toneClip(toneLine(lead::bell(), "x...x...x.x.....|x.x...x...x.....", "5 4 3 4|3 4 5 6", 62, 0.8f),
               0.35f, 0.2f, 0.75));
  l.push_back(toneClip(
      toneLine(lead::flute(), "x-----..x-x-x---|x---x---x-------", "4 3 2 1|2 3 4", 62, 0.8f), 0.35f));
  // This is index 4 of the leads, which makeStarterKit picks by position; a clip inserted above it
  // would put a different one in the start folder. The copy keeps its swing and dusty settings
  // there.
  l.push_back(
      toneClip(toneLine(lead::pluck(), "x.x.x...x.x.x...", "0 1 2 3 2 1", 55, 0.8f), 0.25f, 0.15f, 0.75));
  l.push_back(toneClip(toneLine(lead::square(), "x---x---x-------", "3 4 5", 57, 0.7f), 0.3f, 0.2f, 1.5));
  for (ClipDef& c : l) {
    c.swing = sw;
    dusty(c, 10.0f);
  }

  auto& p = s.loops[Pad];
  p.push_back(padClip(pad::keys(), "x-------x-------", 60, true));
  p.push_back(padClip(pad::strings(), "x---------------", 63, false));
  p.push_back(padClip(pad::warm(), "x---------------", 58, true));
  // Index 3 of the pads, also picked by position for the start folder.
  p.push_back(padClip(pad::glass(), "x---------------", 70, true));
  p.push_back(padClip(pad::airy(), "x---------------", 67, false));
  p.push_back(padClip(pad::dark(), "x-------x-------", 55, false));
  // The pads get the deepest wobble of the preset, and no swing is set on them here.
  for (ClipDef& c : p) {
    dusty(c, 12.0f);
  }

  s.loops[Fx] = fxLoops(f);
  s.loops[Perc] = percLoops(f, s.key);
  // Runs on the group after percLoops has filled it. Index 4 goes to the start folder with these
  // effects already applied.
  for (ClipDef& c : s.loops[Perc]) {
    dusty(c, 0.0f);
  }
  s.loops[Vox] = voxLoops(f);
  for (ClipDef& c : s.loops[Vox]) {
    dusty(c, 8.0f);
  }
  s.shots = oneShots(f, s.key);
  return s;
}

}  // namespace qv::soundgen
