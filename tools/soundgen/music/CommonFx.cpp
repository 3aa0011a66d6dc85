#include "tools/soundgen/music/Style.h"

namespace qv::soundgen {

const char* groupName(int group) {
  static const char* names[kGroupCount] = {"beat", "bass", "lead", "pad", "fx", "perc", "vox"};
  return group >= 0 && group < kGroupCount ? names[group] : "";
}

const char* padPrefix(int group) {
  static const char* names[kGroupCount] = {"Beat", "Bass", "Lead", "Pad", "Fx", "Perc", "Vox"};
  return group >= 0 && group < kGroupCount ? names[group] : "";
}

// The fx group is held: a loop plays from its start only while a pad is down. Each of these
// therefore makes its point within the first beats and keeps building from there.
std::vector<ClipDef> fxLoops(const Flavor& f) {
  std::vector<ClipDef> out;

  {  // 1: noise riser with a rising saw underneath
    ClipDef c;
    SweepLine noise;
    noise.cutFrom = 400;
    noise.cutTo = 9000;
    noise.ampFrom = 0.45f;
    noise.ampTo = 1.0f;
    noise.curve = 1.2f;
    noise.q = 1.6f;
    c.sweeps.push_back(noise);
    SweepLine tone;
    tone.noise = 0.0f;
    tone.tone = 0.5f;
    tone.pitchFrom = 12;
    tone.pitchTo = 36;
    tone.cutFrom = 600;
    tone.cutTo = 5000;
    tone.mode = FilterMode::Low;
    tone.ampFrom = 0.3f;
    tone.ampTo = 0.8f;
    tone.curve = 1.0f;
    c.sweeps.push_back(tone);
    c.fx.reverb = 0.3f;
    c.fx.highPass = 150;
    out.push_back(c);
  }
  {  // 2: snare roll build
    ClipDef c;
    DrumSound snare = f.kit.snare;
    snare.decay = 0.7f;
    c.drums.push_back({snare,
                       "o...o...o...o...|o.o.o.o.o.o.o.o.|xxxxxxxxxxxxxxxx|XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
                       1.0f, 0.0f, 0.05f});
    SweepLine air;
    air.cutFrom = 2000;
    air.cutTo = 12000;
    air.mode = FilterMode::High;
    air.ampFrom = 0.1f;
    air.ampTo = 0.5f;
    air.curve = 2.0f;
    c.sweeps.push_back(air);
    c.fx.reverb = 0.25f;
    c.fx.compress = 0.4f;
    out.push_back(c);
  }
  {  // 3: stuttered chord, sixteenths then thirty-seconds
    ClipDef c;
    ToneLine t;
    t.patch = f.stab;
    t.patch.amp = {0.001f, 0.08f, 0.0f, 0.04f};
    t.rhythm =
        "xxxxxxxxxxxxxxxx|xxxxxxxxxxxxxxxx|xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx|xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
    t.notes = "C";
    t.floor = 48;
    t.centre = 67;
    t.gain = 0.8f;
    c.tones.push_back(t);
    c.fx.delay = 0.2f;
    c.fx.delayBeats = 0.5;
    c.fx.highPass = 250;
    out.push_back(c);
  }
  {  // 4: a downward whoosh every bar, panning across
    ClipDef c;
    SweepLine w;
    w.lengthBeats = 4;
    w.everyBeats = 4;
    w.cutFrom = 9000;
    w.cutTo = 250;
    w.ampFrom = 1.0f;
    w.ampTo = 0.15f;
    w.curve = 0.7f;
    w.q = 2.0f;
    w.panFrom = -0.7f;
    w.panTo = 0.7f;
    c.sweeps.push_back(w);
    c.fx.reverb = 0.35f;
    c.fx.reverbSize = 0.8f;
    out.push_back(c);
  }
  {  // 5: laser siren: a square sweeping down from two octaves up every half bar
    ClipDef c;
    SweepLine s;
    s.noise = 0.0f;
    s.tone = 0.6f;
    s.wave = Wave::Square;
    s.lengthBeats = 2;
    s.everyBeats = 2;
    s.pitchFrom = 36;
    s.pitchTo = 24;
    s.cutFrom = 4000;
    s.cutTo = 1500;
    s.mode = FilterMode::Low;
    s.q = 2.5f;
    s.ampFrom = 1.0f;
    s.ampTo = 0.4f;
    s.curve = 0.5f;
    s.gate = "x.x.x.x.x.x.x.x.";
    c.sweeps.push_back(s);
    DrumSound zap = f.kit.zap;
    c.drums.push_back({zap, "..x...x...x...x.", 0.8f, 0.3f});
    c.fx.delay = 0.3f;
    c.fx.delayBeats = 0.75;
    out.push_back(c);
  }
  {  // 6: reverse swell into every bar line
    ClipDef c;
    SweepLine s;
    s.lengthBeats = 4;
    s.everyBeats = 4;
    s.noise = 0.6f;
    s.tone = 0.5f;
    s.pitchFrom = 24;
    s.pitchTo = 24;
    s.cutFrom = 500;
    s.cutTo = 7000;
    s.mode = FilterMode::Low;
    s.ampFrom = 0.05f;
    s.ampTo = 1.0f;
    s.curve = 2.5f;
    s.panFrom = 0.5f;
    s.panTo = -0.5f;
    c.sweeps.push_back(s);
    c.fx.reverb = 0.45f;
    c.fx.reverbSize = 0.85f;
    c.fx.pump = 0.3f;
    out.push_back(c);
  }
  return out;
}

}  // namespace qv::soundgen
