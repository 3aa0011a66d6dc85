#include "app/effects/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EngineMixer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"

namespace {

qv::AudioSource* voiceOf(qv::Object* o) { return o ? o->getComponent<qv::AudioSource>() : nullptr; }

// 0 counts as positive, so a held voice starts forwards at the new tempo.
float signOf(float rate) { return rate < 0 ? -1.0f : 1.0f; }

}  // namespace

qv::AudioSource* (*Mixer::masterLoop)() = nullptr;
int Mixer::keyLockRunMode = -1;

qv::audio::EngineMixer* Mixer::audioMixer() const {
  auto* engine = runtime().service<qv::AudioEngine>();
  return engine ? &engine->mixer() : nullptr;
}

void Mixer::set(const char* name, float value) {
  // Without an engine (a run with audio off) or with a scene that did not expose the name
  // ("Rate" and "Depth" have no unit here) the write has nowhere to go and is dropped.
  if (qv::audio::EngineMixer* mixer = audioMixer()) mixer->setParameter(name, value);
}

float Mixer::parameter(const char* name, float fallback) const {
  qv::audio::EngineMixer* mixer = audioMixer();
  if (!mixer) return fallback;
  return mixer->parameter(name).value_or(fallback);
}

void Mixer::onStart() {
  gos = runtime().findWithTag("ABC");
  fxs = runtime().findWithTag("fx");
  bpm = trnsp = bpmL = trnspL = 100;
  // One mixer holds every group, so the group a value is "reached through" makes no
  // difference: each name is written once.
  set("Res", 0.575f);
  set("Cut", 5150);
  set("Rev", 0);
  set("Refl", 0);
  set("Delay", 150);
  set("Decay", 0.15f);
  set("Pitch", 1);
  set("RoomLevel", -5000);
  c = main;
  GoMix(main);
  applyPitch();
}

void Mixer::lowPass(float cut, float res) {
  set("Cut", cut);
  set("Res", res);
}

void Mixer::hiPass(float cut, float res) {
  set("HiCut", cut);
  set("HiRes", res);
}

void Mixer::delay(float delayMs, float decay) {
  set("Delay", delayMs);
  set("Decay", decay);
}

void Mixer::reverb(float rev, float refl) {
  set("Rev", rev);
  set("Refl", refl);
}

void Mixer::showNumber(qv::ui::Label* label, float value) {
  if (!label) return;
  char text[16];
  std::snprintf(text, sizeof text, "%03d", static_cast<int>(std::lround(value)));
  label->setText(text);
}

void Mixer::applyTempo() {
  showNumber(bpmLabel, bpmL);
  const float rate = bpm / 100.0f;
  if (qv::AudioSource* master = masterLoop ? masterLoop() : nullptr) master->setPitch(signOf(master->pitch()) * rate);
  for (auto* list : {&gos, &fxs}) {
    for (qv::Object* o : *list) {
      if (qv::AudioSource* v = voiceOf(o)) v->setPitch(signOf(v->pitch()) * rate);
    }
  }
  if (keyLock()) applyPitch();
}

void Mixer::plusBPM() {
  if (bpm >= kMax) return;
  bpm += kStep;
  bpmL += 1;
  applyTempo();
}

void Mixer::minusBPM() {
  if (bpm <= kMin) return;
  bpm -= kStep;
  bpmL -= 1;
  applyTempo();
}

void Mixer::resetBPM() {
  bpm = bpmL = 100;
  applyTempo();
}

void Mixer::setBPM(float value) {
  bpm = std::clamp(value, kFollowMin, kFollowMax);
  // The display counts a stepper step as one: 100 plus twice the percent away from 100.
  bpmL = 100 + (bpm - 100) / kStep;
  applyTempo();
}

void Mixer::applyTranspose() {
  showNumber(transpLabel, trnspL);
  applyPitch();
}

void Mixer::applyPitch() {
  // Every voice's output group sits below `main`, whose shifter carries "Pitch": one write
  // reaches them all, loops and master alike, so they stay in phase.
  const float transpose = trnsp / 100.0f;
  set("Pitch", keyLock() ? transpose / (bpm / 100.0f) : transpose);
}

bool Mixer::keyLock() const {
  if (keyLockRunMode >= 0) return keyLockRunMode != 0;
  auto* settings = runtime().service<qv::Settings>();
  return settings && settings->getInt("keylock", 0) != 0;
}

void Mixer::setKeyLock(bool on) {
  keyLockRunMode = -1;
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("keylock", on ? 1 : 0);
  applyPitch();
}

void Mixer::plusTransp() {
  if (trnsp >= kMax) return;
  trnsp += kStep;
  trnspL += 1;
  applyTranspose();
}

void Mixer::minusTransp() {
  if (trnsp <= kMin) return;
  trnsp -= kStep;
  trnspL -= 1;
  applyTranspose();
}

void Mixer::resetTransp() {
  trnsp = trnspL = 100;
  applyTranspose();
}

float Mixer::getSpeed() const { return A ? A->pitch() : 0.0f; }

void Mixer::Room(float dist) { set("RoomLevel", dist); }

void Mixer::OnOff(int i) {
  if (i >= 0 && i < static_cast<int>(m.size())) c = m[static_cast<size_t>(i)];
  GoMix(c);
}

void Mixer::HiOn(bool fi) {
  if (!fi) {
    GoMix(c);
    return;
  }
  for (size_t k = 0; k < m.size(); ++k) {
    if (c == m[k]) GoMix(him[k]);
  }
}

void Mixer::GoMix(Group amg) {
  // A group the scene did not make (a run without audio, a broken layout) would send the
  // voices to an unknown group; they stay where they are instead.
  qv::audio::EngineMixer* mixer = audioMixer();
  if (!mixer || !mixer->hasGroup(amg)) return;
  for (auto* list : {&gos, &fxs}) {
    for (qv::Object* o : *list) {
      if (qv::AudioSource* v = voiceOf(o)) v->setOutputGroup(amg);
    }
  }
}

void Mixer::InitMix(Group) {
  if (gos.empty() && fxs.empty()) return;
  set("Res", 0.575f);
  set("Cut", 5150);
  set("Rate", 1);
  set("Depth", 0.5f);
  set("Delay", 150);
  set("Decay", 0.15f);
  set("Pitch", 1);
  set("RoomLevel", -5000);
}
