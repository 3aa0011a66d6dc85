/*
 * Records a take from the microphone onto this object's own audio source. StartRecording claims
 * the stored "micro" flag and schedules Invoker half a second later; Invoker starts the capture,
 * onFrame counts its time, and StopRecording ends it, clears the flag and has TrimClip cut the
 * clip to the recorded length. CancelPending withdraws a start that is still waiting. LAFM_MainScr
 * checks and sets the same flag, so a path that leaves it at 1 blocks both recorders.
 */
#include "app/ownsounds/Microphoner.h"

#include <algorithm>
#include <vector>

#include "app/ownsounds/ClipTrim.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/Application.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenColor.h"

namespace ownsounds = qv::app::ownsounds;

bool Microphoner::isRecing = false;

namespace {
constexpr int kRate = 44100;
}

qv::Microphone* Microphoner::microphone() {
  auto* engine = runtime().service<qv::AudioEngine>();
  return engine ? &engine->microphone() : nullptr;
}

bool Microphoner::Init() {
  recording = false;
  auto* settings = runtime().service<qv::Settings>();
  if (settings) settings->setInt("initMicro", 1);
  qv::log::debug("to Connect Microphone");
  if (auto* source = object().getComponent<qv::AudioSource>())
    source->setVolume(settings ? settings->getFloat("Volume_" + object().name(), 1.0f) : 1.0f);
  qv::Microphone* mic = microphone();
  const auto devices = mic ? mic->devices() : std::vector<std::string>{};
  if (devices.empty()) {
    qv::log::warning("Microphone not Connected");
    return false;
  }
  deviceName = devices.front();
  qv::log::debug(deviceName);
  return true;
}

void Microphoner::setMicro(int value) {
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("micro", value);
}

void Microphoner::onStart() {
  // No take survives the app; a stored 1 left by a crash would block the microphone for good.
  setMicro(0);
}

bool Microphoner::StartRecording() {
  if (recording || pending()) return false;
  auto* settings = runtime().service<qv::Settings>();
  if (settings && settings->getInt("micro", 0) != 0) {
    qv::log::warning("Microphone busy: another take is running");
    return false;
  }
  // Init runs before the flag is claimed, so a failure here has nothing to undo.
  if (!Init()) return false;
  // Claimed now and not in Invoker, so that no other recorder starts during the half-second wait.
  setMicro(1);
  // Vibrates only when the source already has a clip, which this take will replace.
  if (auto* source = object().getComponent<qv::AudioSource>(); source && source->clip()) runtime().app().vibrate();
  invoke("Invoker", 0.5f, [this] { Invoker(); });
  return true;
}

void Microphoner::CancelPending() {
  if (!pending()) return;
  cancelInvoke("Invoker");
  setMicro(0);
}

void Microphoner::Invoker() {
  recordingTime = 0;
  // -1 means the written count is unknown; TrimClip then works from recordingTime.
  captured_ = -1;
  qv::Microphone* mic = microphone();
  clip = mic ? mic->start(deviceName, false, MAX_REC_TIME, kRate) : nullptr;
  if (!clip) {
    // The claim is given back here because recording is still false, and StopRecording would
    // return before clearing the flag.
    setMicro(0);
    return;
  }
  isRecing = true;
  recording = true;
  if (dot) {
    dot->setSpriteName("lightGreen");
    if (auto* tween = dot->object().getComponent<qv::ui::TweenColor>()) tween->playForward();
  }
}

void Microphoner::onFrame() {
  if (!recording) return;
  recordingTime += time().deltaTime;
  if (recordingTime > static_cast<float>(MAX_REC_TIME)) StopRecording();
}

void Microphoner::StopRecording() {
  // A stop during the wait cancels the start; recording is then false and the existing clip stays
  // uncut.
  CancelPending();
  if (!recording) return;
  if (auto* settings = runtime().service<qv::Settings>()) {
    settings->setInt("micro", 0);
    settings->setInt("rec" + object().name(), 0);
  }
  isRecing = false;
  recording = false;
  if (qv::Microphone* mic = microphone()) {
    captured_ = mic->written(deviceName);
    mic->end(deviceName);
  }
  // Must run before recordingTime is cleared, since TrimClip may need it for the length.
  TrimClip();
  recordingTime = 0;
  if (dot) {
    if (auto* tween = dot->object().getComponent<qv::ui::TweenColor>()) tween->setEnabled(false);
    dot->setColor(qv::Color::white());
  }
}

void Microphoner::TrimClip() {
  if (!clip) return;
  const size_t maxFrames = static_cast<size_t>(MAX_REC_TIME) * kRate;
  // What the capture actually wrote; the frame clock's time only when that is not known.
  const size_t n = captured_ >= 0
                       ? std::clamp<size_t>(size_t(captured_), 2, std::min<size_t>(maxFrames, size_t(clip->frames())))
                       : ownsounds::recordedFrames(double(clip->frames()), clip->length(), recordingTime, maxFrames);
  // A captured_ of 66150 keeps 1.5 s if the buffer is that long; a captured_ of 0 still keeps 2
  // frames.
  std::vector<float> samples(n, 0.f);
  clip->getData(samples, 0);
  auto cut = qv::Clip::create("RecordedSound", static_cast<int64_t>(n), 1, kRate);
  cut->setData(samples, 0);
  // From here this object no longer holds the full-length capture buffer, so the release below can
  // free it.
  clip = cut;
  if (auto* engine = runtime().service<qv::AudioEngine>()) engine->releaseUnreferencedAssets();
  if (auto* source = object().getComponent<qv::AudioSource>()) source->setClip(clip);
}

void Microphoner::onAppPause(bool paused) {
  if (!paused) return;
  CancelPending();
  if (recording) {
    StopRecording();
  } else if (qv::Microphone* mic = microphone(); mic && !deviceName.empty()) {
    mic->end(deviceName);
  }
}

void Microphoner::onDestroy() {
  // The flag is class-wide; a recorder that goes away mid-take must not leave it set.
  if (recording) isRecing = false;
  // A pending start counts too, because the flag is set before recording turns true.
  if (recording || pending()) setMicro(0);
}
