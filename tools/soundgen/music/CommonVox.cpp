#include "tools/soundgen/music/Style.h"

namespace qv::soundgen {

// Vocal loops from the formant voice: a choir, chopped syllables, shouts, a low chant,
// whispers and a sung line. All notes are chord tones of the bar, so they agree with
// every tonal loop of the preset.
std::vector<ClipDef> voxLoops(const Flavor& f) {
  std::vector<ClipDef> out;
  const double swing = f.swing;

  {  // 1: "aah" choir holding each chord
    ClipDef c;
    VoxLine v;
    v.patch = voice::choir();
    v.rhythm = "x---------------";
    v.notes = "C";
    v.vowels = "a|o|a|ao";
    v.floor = 57;
    v.gate = 0.95f;
    c.vox.push_back(v);
    c.fx.reverb = 0.35f;
    c.fx.reverbSize = 0.8f;
    out.push_back(c);
  }
  {  // 2: chopped syllables
    ClipDef c;
    c.swing = swing;
    VoxLine v;
    v.patch = voice::chop();
    v.rhythm = f.halfTime ? "x..x..x.x.......|x..x..x...x.x.x." : "x.x..x.x..x.x...|x.x..x.x..x..x.x";
    v.notes = "3 4 5 4 3 2|3 4 5 6 5 4";
    v.vowels = "a e o i a o";
    v.floor = 57;
    v.gate = 0.55f;
    c.vox.push_back(v);
    c.fx.delay = 0.22f;
    c.fx.delayBeats = 0.75;
    c.fx.reverb = f.space;
    out.push_back(c);
  }
  {  // 3: "hey!" shouts
    ClipDef c;
    VoxLine v;
    v.patch = voice::shout();
    // In a loop the shout holds its pitch: a falling "hey" on every bar drifts off the chord.
    v.patch.fallSemis = 0.0f;
    v.rhythm = f.halfTime ? "........x--.....|........x-..x--." : "....x--.....x--.|....x--...x-x--.";
    v.notes = "5";
    v.vowels = "ei";
    v.floor = 52;
    v.gate = 0.85f;
    c.vox.push_back(v);
    c.fx.reverb = 0.3f;
    c.fx.compress = 0.4f;
    out.push_back(c);
  }
  {  // 4: low chant
    ClipDef c;
    VoxLine v;
    v.patch = voice::chant();
    v.rhythm = "x---x---x---x-x-|x---x---x-x-x---";
    v.notes = "0 0 2 1|0 2 1 0";
    v.vowels = "o a o u";
    v.floor = 45;
    v.gate = 0.8f;
    c.vox.push_back(v);
    c.fx.reverb = 0.25f;
    out.push_back(c);
  }
  {  // 5: whispered off-beats
    ClipDef c;
    c.swing = swing;
    VoxLine v;
    v.patch = voice::whisper();
    v.rhythm = "..x...x...x...x.";
    v.notes = "0";
    v.vowels = "a i e a";
    v.floor = 60;
    v.gate = 0.5f;
    c.vox.push_back(v);
    c.fx.delay = 0.3f;
    c.fx.delayBeats = 0.5;
    c.fx.reverb = 0.2f;
    c.fx.highPass = 300;
    out.push_back(c);
  }
  {  // 6: a sung "ooh" line
    ClipDef c;
    VoxLine v;
    v.patch = voice::solo();
    v.rhythm = "x---..x-x---x-..|x-----x-x-x-x---";
    v.notes = "4 3 2 4|5 4 3 2 3";
    v.vowels = "u o u a";
    v.floor = 57;
    v.gate = 0.9f;
    c.vox.push_back(v);
    c.fx.reverb = 0.3f;
    c.fx.delay = 0.15f;
    c.fx.delayBeats = 1.5;
    out.push_back(c);
  }
  return out;
}

}  // namespace qv::soundgen
