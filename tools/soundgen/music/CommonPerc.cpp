#include "tools/soundgen/dsp/StereoBuffer.h"
#include "tools/soundgen/music/Style.h"

namespace qv::soundgen {

namespace {
float tuned(const Key& key, int semisAboveTonic, int floor) {
  return static_cast<float>(midiToHz(placeAbove(key.tonic + semisAboveTonic, floor)));
}
}  // namespace

// Percussion loops: no kick or snare (the beat group has those), each built on a different
// instrument family and rhythm so any of them sits over any beat. Tuned drums sit on the
// key's tonic and fifth, so they never fight the tonal groups.
std::vector<ClipDef> percLoops(const Flavor& f, const Key& key) {
  const Kit& k = f.kit;
  std::vector<ClipDef> out;
  const double swing = f.swing;

  {  // 1: shaker sixteenths with tambourine on the backbeat
    ClipDef c;
    c.swing = swing;
    // Half-time styles get a triplet shaker, which suits their slower backbeat.
    c.drums.push_back({k.shaker, f.halfTime ? "gxogxogxogxo" : "gxoxgxoxgxoxgxox", 0.9f, 0.25f});
    c.drums.push_back({k.tambourine, f.halfTime ? "........x......." : "....x.......x...", 0.7f, -0.3f});
    c.fx.reverb = 0.12f;
    out.push_back(c);
  }
  {  // 2: conga and bongo conversation
    ClipDef c;
    c.swing = swing;
    DrumSound hi = k.conga;
    hi.pitchHz = tuned(key, 7, 62);
    DrumSound lo = k.conga;
    lo.pitchHz = tuned(key, 0, 52);
    lo.decay = 1.4f;
    if (f.halfTime) {
      c.drums.push_back({hi, "..x...x...x..x..|..x..x....x..x.o", 0.9f, 0.4f});
      c.drums.push_back({lo, "x.........x.....|x.......x.......", 1.0f, -0.35f});
    } else {
      c.drums.push_back({hi, "..x..x.o..x.x..o|..x..x.o..x.xo.x", 0.9f, 0.4f});
      c.drums.push_back({lo, "x......x...x....|x......x..x.....", 1.0f, -0.35f});
    }
    c.fx.reverb = 0.15f;
    out.push_back(c);
  }
  {  // 3: clave and rim in a son-clave figure
    ClipDef c;
    c.swing = swing;
    // The clave is kept low: its click is sharp, and the shaker carries the level.
    c.drums.push_back({k.clave, "x..x..x...x.x...|..x.x...x..x..x.", 0.45f, 0.35f});
    c.drums.push_back({k.rim, "..x...x...x..x..", 0.55f, -0.3f});
    c.drums.push_back({k.shaker, "o.x.o.x.o.x.o.x.", 0.8f, 0.0f});
    c.fx.reverb = 0.2f;
    c.fx.delay = 0.12f;
    c.fx.delayBeats = 0.75;
    out.push_back(c);
  }
  {  // 4: tuned toms with a quiet ride
    ClipDef c;
    c.swing = swing;
    DrumSound low = k.tom;
    low.pitchHz = tuned(key, 0, 40);
    DrumSound mid = k.tom;
    mid.pitchHz = tuned(key, 7, 45);
    c.drums.push_back(
        {low, "x.....x.........|x.....x...x.....|x.....x.........|x.....x...x.x.x.", 0.9f, -0.3f});
    c.drums.push_back(
        {mid, "...x......x..x..|...x......x.....|...x......x..x..|...x....x...x.x.", 0.8f, 0.3f});
    c.drums.push_back({k.ride, "x.o.x.o.x.o.x.o.", 0.45f, 0.2f});
    c.fx.reverb = 0.18f;
    out.push_back(c);
  }
  {  // 5: finger snaps and cowbell
    ClipDef c;
    c.swing = swing;
    c.drums.push_back({k.snap, f.halfTime ? "........x.....g." : "....x.......x.g.", 0.9f, 0.15f});
    DrumSound bell = k.cowbell;
    bell.pitchHz = tuned(key, 7, 70);
    c.drums.push_back({bell, "..x...x.x...x...|..x...x.x..x..x.", 0.55f, -0.25f});
    c.drums.push_back({k.hat, "x.x.x.x.x.x.x.x.", 0.35f, 0.4f});
    c.fx.reverb = 0.22f;
    out.push_back(c);
  }
  {  // 6: glitch percussion: zaps, crackle and hat rolls
    ClipDef c;
    DrumSound zap = k.zap;
    zap.pitchHz = tuned(key, 0, 64);
    c.drums.push_back({zap, "..x.....x..x....|......x...x...x.", 0.4f, 0.35f});
    c.drums.push_back({k.hat, "..r...x..t..x.r.|x..r..t...x.r..t", 0.7f, -0.25f});
    c.drums.push_back({k.vinyl, "x..x.x...x..x.x.x...x..x.x..x...", 0.5f, 0.0f, 0.4f});
    c.fx.delay = 0.18f;
    c.fx.delayBeats = 0.375;
    c.fx.highPass = 200;
    out.push_back(c);
  }
  return out;
}

}  // namespace qv::soundgen
