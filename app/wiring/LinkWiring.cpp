/*
 * Fills Link's hook table with functions that look up the master loop, the tagged row objects and
 * the camera's Mixer anew on each call, so no pointer is kept here between calls. Tempo crosses
 * this border as a rate, while the Mixer holds it as a percentage. Without a Mixer the rate reads
 * as 1 and setting it does nothing.
 */
#include "app/wiring/LinkWiring.h"

#include "app/effects/Mixer.h"
#include "app/link/LinkHooks.h"
#include "app/link/LinkTempo.h"
#include "app/loops/AllAudioRecorder.h"
#include "app/loops/Preset.h"
#include "app/loops/PresetScr.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::app::wiring {
namespace {

qv::AudioSource* master() { return PresetScr::loop; }

bool masterRestarted(qv::Runtime& runtime) { return PresetScr::masterRestartedIn(runtime.time().frameCount); }

// The rows whose loops keep time with the master: not the hold, import or microphone rows.
bool inTime(const qv::Object& o) {
  const std::string& n = o.name();
  return !n.empty() && n[0] != 'M' && n != "E" && n != "I";
}

// Appends to out without clearing it, so the caller passes an empty vector if it wants only these
// voices.
void followers(qv::Runtime& runtime, std::vector<qv::AudioSource*>& out) {
  for (qv::Object* o : runtime.findWithTag("ABC")) {
    if (!inTime(*o)) continue;
    auto* src = o->getComponent<qv::AudioSource>();
    if (src && src->isPlaying()) out.push_back(src);
  }
}

double presetBpm(qv::Runtime&) {
  qv::AudioSource* loop = PresetScr::loop;
  if (!loop) return 0;
  auto* manager = loop->object().getComponent<PresetScr>();
  const Preset* preset = manager ? manager->currentPreset : nullptr;
  // A positive bpm in the preset wins; otherwise the tempo is worked out from the clip's length,
  // and 0 means there is none to give.
  if (preset && preset->bpm > 0) return preset->bpm;
  // As launch quantize counts it: the master loop holds the manifest's bars (one without).
  if (!loop->clip()) return 0;
  return applink::LinkTempo::loopTempo(double(loop->clip()->frames()), double(loop->clip()->rate()),
                                       preset ? preset->bars : 1);
}

Mixer* mixer(qv::Runtime& runtime) {
  qv::Object* camera = runtime.find("Main Camera");
  return camera ? camera->getComponent<Mixer>() : nullptr;
}

double tempoRate(qv::Runtime& runtime) {
  Mixer* m = mixer(runtime);
  // A bpm of 120 here is 120 percent and gives a rate of 1.2; setTempoRate multiplies by 100 to go
  // back.
  return m ? m->bpm / 100.0 : 1.0;
}

void setTempoRate(qv::Runtime& runtime, double rate) {
  if (Mixer* m = mixer(runtime)) m->setBPM(float(rate * 100.0));
}

bool transportPlaying(qv::Runtime& runtime) {
  if (PresetScr::pause) return false;
  std::vector<qv::AudioSource*> playing;
  followers(runtime, playing);
  return !playing.empty();
}

void transportStop(qv::Runtime&) {
  if (AllAudioRecorder::instance) AllAudioRecorder::instance->AllStop();
}

void transportGo(qv::Runtime&) {
  if (AllAudioRecorder::instance) AllAudioRecorder::instance->AllGo();
}

}  // namespace

void installLinkWiring() {
  applink::LinkHooks& h = applink::hooks();
  h.master = master;
  h.masterRestarted = masterRestarted;
  h.followers = followers;
  h.presetBpm = presetBpm;
  h.tempoRate = tempoRate;
  h.setTempoRate = setTempoRate;
  h.minRate = Mixer::kMin / 100.0;
  h.maxRate = Mixer::kMax / 100.0;
  h.transportPlaying = transportPlaying;
  h.transportStop = transportStop;
  h.transportGo = transportGo;
}

}  // namespace qv::app::wiring
