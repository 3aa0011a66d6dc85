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

namespace qv::app::wiring {
namespace {

// The piano asks every frame: the objects are looked up once and remembered with their ids,
// so a new scene's objects are found again and a destroyed one is never used.
struct Found {
  qv::Object* object = nullptr;
  uint64_t id = 0;
};
qv::Object* cached(qv::Runtime& rt, Found& found, const char* name) {
  qv::Object* o = found.object;
  if (o && rt.alive(o) && o->id() == found.id && o->activeInHierarchy() && o->name() == name) return o;
  o = rt.find(name);
  found = {o, o ? o->id() : 0};
  return o;
}

Preset* shown(qv::Runtime& rt) {
  static Found found;
  qv::Object* o = cached(rt, found, "PresetManager");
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
  static Found camera;
  qv::Object* o = cached(rt, camera, "Main Camera");
  return o ? o->getComponent<Mixer>() : nullptr;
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
  static Found view;
  qv::Object* o = cached(rt, view, "Piano");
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

}  // namespace qv::app::wiring
