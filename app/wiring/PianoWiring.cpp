#include "app/wiring/PianoWiring.h"

#include "app/effects/Mixer.h"
#include "app/loops/Preset.h"
#include "app/loops/PresetScr.h"
#include "app/midi/MidiHooks.h"
#include "app/piano/Piano.h"
#include "app/piano/PianoHooks.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace wiring {
namespace {

Preset* shown(qv::Runtime& rt) {
  qv::Object* o = rt.find("PresetManager");
  auto* manager = o ? o->getComponent<PresetScr>() : nullptr;
  return manager ? manager->currentPreset : nullptr;
}

uint64_t soundId(qv::Runtime& rt) {
  Preset* p = shown(rt);
  if (!p) return 0;
  // The keys may arrive after the preset is shown (decoded on the workers): how many are
  // there is part of the id, so the piano takes them up when they come.
  uint64_t loaded = 0;
  for (const qv::ClipPtr& c : p->keys) loaded += c ? 1 : 0;
  return (p->object().id() << 8) ^ loaded;
}

piano::Sound sound(qv::Runtime& rt) {
  piano::Sound s;
  Preset* p = shown(rt);
  if (!p) return s;
  s.id = soundId(rt);
  s.clips = p->keys;
  s.roots = p->keyRoots;
  s.key = p->key;
  return s;
}

Mixer* mixerOf(qv::Runtime& rt) {
  qv::Object* camera = rt.find("Main Camera");
  return camera ? camera->getComponent<Mixer>() : nullptr;
}

// As the mixer sets every voice: the tempo's percent as a rate.
float tempoRate(qv::Runtime& rt) {
  Mixer* m = mixerOf(rt);
  return m ? m->bpm / 100.0f : 1.0f;
}

// Where the mixer routes the loop voices now (the effect switches and the high-pass choice
// move them together): the piano's notes go the same way.
int outputGroup(qv::Runtime& rt) {
  Mixer* m = mixerOf(rt);
  if (!m) return 0;
  for (qv::Object* o : m->gos) {
    if (auto* v = rt.alive(o) ? o->getComponent<qv::AudioSource>() : nullptr) return v->outputGroup();
  }
  return m->c != Mixer::kNoGroup ? m->c : 0;
}

void pianoNote(qv::Runtime& rt, int note, int velocity, bool on) {
  qv::Object* o = rt.find("Piano");
  if (auto* view = o ? o->getComponent<piano::Piano>() : nullptr) view->midiNote(note, velocity, on);
}

}  // namespace

void installPianoWiring() {
  piano::Hooks& h = piano::hooks();
  h.soundId = soundId;
  h.sound = sound;
  h.tempoRate = tempoRate;
  h.outputGroup = outputGroup;
  midimap::hooks().pianoNote = pianoNote;
}

}  // namespace wiring
