/*
 * Lays out the audio mixer's groups and effect units, then copies the group ids into the component
 * that uses them. The helpers each look for an existing group, unit or exposed name before making
 * one, so buildMixerLayout can run again on the same mixer. Main comes first, because the five
 * slot groups need its id as their parent. A unit index of -1 stands for an effect that could not
 * be added, and the steps that take an index skip it. wireMixer runs on the finished ids.
 */
#include "scenes/ios/MixerLayout.h"

#include "app/effects/Mixer.h"
#include "platform/dsp/EffectKind.h"
#include "platform/audio/EngineMixer.h"
#include "platform/log/Log.h"

namespace qv::scenes {
namespace {

// The lookup goes by name alone: parent counts only when the group is added, so a group found
// elsewhere stays where it is.
int groupNamed(qv::audio::EngineMixer& mixer, const char* name, int parent) {
  int g = mixer.findGroup(name);
  return g != qv::audio::EngineMixer::kNoGroup ? g : mixer.addGroup(name, parent);
}

// A group's unit of the kind, appended when the group has none yet (a reload keeps the first).
int unitOf(qv::audio::EngineMixer& mixer, int group, qv::EffectKind kind, const char* kindName) {
  for (int i = 0; i < mixer.unitCount(group); ++i) {
    if (std::string_view(mixer.unit(group, i)->kind()) == kindName) return i;
  }
  // A new unit goes to the end of the group, so its index is the count after adding, less one.
  return mixer.addEffect(group, kind) ? mixer.unitCount(group) - 1 : -1;
}

void expose(qv::audio::EngineMixer& mixer, const char* name, int group, int unit, const char* parameter) {
  if (unit < 0 || mixer.parameter(name)) return;
  if (!mixer.exposeParameter(name, group, unit, parameter)) qv::log::error(std::string("Mixer: cannot expose ") + name);
}

}  // namespace

MixerGroups buildMixerLayout(qv::audio::EngineMixer& mixer) {
  MixerGroups g;
  g.main = groupNamed(mixer, "Main", qv::audio::EngineMixer::kMaster);
  if (g.main == qv::audio::EngineMixer::kNoGroup) return g;
  const int pitch = unitOf(mixer, g.main, qv::EffectKind::PitchShift, "pitchshift");
  const int room = unitOf(mixer, g.main, qv::EffectKind::Reverb, "reverb");
  expose(mixer, "Pitch", g.main, pitch, "pitch");
  expose(mixer, "RoomLevel", g.main, room, "room");

  // The order fixes the slot numbers used below and in wireMixer.
  const char* names[5] = {"Plain", "LowPass", "HiPass", "Delay", "Reverb"};
  for (int i = 0; i < 5; ++i) g.slots[i] = groupNamed(mixer, names[i], g.main);

  const int lp = unitOf(mixer, g.slots[1], qv::EffectKind::LowPass, "lowpass");
  expose(mixer, "Cut", g.slots[1], lp, "cutoff");
  expose(mixer, "Res", g.slots[1], lp, "resonance");
  const int hp = unitOf(mixer, g.slots[2], qv::EffectKind::HighPass, "highpass");
  expose(mixer, "HiCut", g.slots[2], hp, "cutoff");
  expose(mixer, "HiRes", g.slots[2], hp, "resonance");
  const int echo = unitOf(mixer, g.slots[3], qv::EffectKind::Echo, "echo");
  expose(mixer, "Delay", g.slots[3], echo, "delay");
  expose(mixer, "Decay", g.slots[3], echo, "decay");
  const int rev = unitOf(mixer, g.slots[4], qv::EffectKind::Reverb, "reverb");
  expose(mixer, "Rev", g.slots[4], rev, "reverb");
  expose(mixer, "Refl", g.slots[4], rev, "reflections");
  if (rev >= 0) {
    mixer.setUnitParameter(g.slots[4], rev, "room", kReverbGroupRoomMb);
    mixer.setUnitParameter(g.slots[4], rev, "dry", kReverbGroupDryMb);
  }
  // The XY pad's effects keep the mix as loud as it was, wherever the pad stands.
  const int padUnits[4] = {lp, hp, echo, rev};
  // Slot 0 has no effect, so unit i belongs to slot i + 1: the echo, at 2, is in slots[3].
  for (int i = 0; i < 4; ++i)
    if (padUnits[i] >= 0) mixer.setUnitParameter(g.slots[i + 1], padUnits[i], "match", 1.0f);
  return g;
}

void wireMixer(::Mixer& component, const MixerGroups& groups) {
  component.main = groups.main;
  for (size_t i = 0; i < 5; ++i) {
    component.m[i] = groups.slots[i];
    component.him[i] = groups.slots[i];
  }
}

}  // namespace qv::scenes
