/*
 * Keeps the wanted clip and settings in its own members and mirrors them to one voice in the
 * engine's VoiceTable. voices() makes that voice on first use, for play and the position setters;
 * the other setters here store the value and pass it on only if a voice exists. voice_ is set only
 * after engine_, so most methods test voice_ alone. release() leaves the settings in place, and a
 * later play would build a new voice from them.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioEngine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace qv {

AudioSource::~AudioSource() { release(); }

AudioEngine* AudioSource::engine() const { return engine_; }

VoiceTable* AudioSource::voices() {
  if (voice_ != kNoVoice) return &engine_->voices();
  if (!engine_) engine_ = runtime().service<AudioEngine>();
  if (!engine_) {
    // Warns once per source, so repeated calls do not fill the log. engine_ stays null, so the
    // next call looks for the service again.
    if (!warned_) {
      log::warning("AudioSource on \"" + object().name() + "\": the runtime has no audio engine");
      warned_ = true;
    }
    return nullptr;
  }
  VoiceTable& vt = engine_->voices();
  voice_ = vt.create();
  // Nothing is logged here and voice_ stays kNoVoice, so the next call tries again.
  if (voice_ == kNoVoice) return nullptr;
  // Everything set so far goes to the new voice, clip first (it resets the position).
  vt.setClip(voice_, clip_);
  vt.setPitch(voice_, pitch_);
  vt.setVolume(voice_, volume_);
  vt.setPanStereo(voice_, pan_);
  vt.setLoop(voice_, loop_);
  vt.setMute(voice_, mute_);
  vt.setOutputGroup(voice_, group_);
  return &vt;
}

// Runs from both onDestroy and the destructor; resetting voice_ makes the second call do nothing.
void AudioSource::release() {
  if (voice_ != kNoVoice && engine_) engine_->voices().destroy(voice_);
  voice_ = kNoVoice;
}

void AudioSource::onEnable() {
  // Like a source that plays on awake: it starts whenever it becomes active and enabled.
  if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() {
  if (voice_ != kNoVoice) engine_->voices().stop(voice_);
}

void AudioSource::onDestroy() { release(); }

void AudioSource::setClip(ClipPtr clip) {
  clip_ = std::move(clip);
  if (voice_ != kNoVoice) engine_->voices().setClip(voice_, clip_);
}

void AudioSource::play() {
  if (VoiceTable* vt = voices()) vt->play(voice_);
}

void AudioSource::pause() {
  if (voice_ != kNoVoice) engine_->voices().pause(voice_);
}

void AudioSource::unPause() {
  if (voice_ != kNoVoice) engine_->voices().unPause(voice_);
}

void AudioSource::stop() {
  if (voice_ != kNoVoice) engine_->voices().stop(voice_);
}

bool AudioSource::isPlaying() const { return voice_ != kNoVoice && engine_->voices().isPlaying(voice_); }

double AudioSource::time() { return voice_ != kNoVoice ? engine_->voices().time(voice_) : 0.0; }

// A position has no member to wait in, so the voice is made at once; with no engine the value is
// dropped.
void AudioSource::setTime(double seconds) {
  if (VoiceTable* vt = voices()) vt->setTime(voice_, seconds);
}

int64_t AudioSource::timeSamples() { return voice_ != kNoVoice ? engine_->voices().timeSamples(voice_) : 0; }

void AudioSource::setTimeSamples(int64_t frames) {
  if (VoiceTable* vt = voices()) vt->setTimeSamples(voice_, frames);
}

void AudioSource::setPitch(float pitch) {
  // std::clamp would let NaN through, so non-finite values are refused first and the old pitch
  // stays; a finite 20 becomes 16.
  if (!std::isfinite(pitch)) return;
  pitch_ = std::clamp(pitch, -16.0f, 16.0f);
  if (voice_ != kNoVoice) engine_->voices().setPitch(voice_, pitch_);
}

void AudioSource::setVolume(float volume) {
  if (!std::isfinite(volume)) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (voice_ != kNoVoice) engine_->voices().setVolume(voice_, volume_);
}

void AudioSource::setPanStereo(float pan) {
  if (!std::isfinite(pan)) return;
  pan_ = std::clamp(pan, -1.0f, 1.0f);
  if (voice_ != kNoVoice) engine_->voices().setPanStereo(voice_, pan_);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (voice_ != kNoVoice) engine_->voices().setLoop(voice_, loop_);
}

void AudioSource::setMute(bool mute) {
  mute_ = mute;
  if (voice_ != kNoVoice) engine_->voices().setMute(voice_, mute_);
}

void AudioSource::setOutputGroup(int group) {
  if (!engine_) engine_ = runtime().service<AudioEngine>();
  // With an engine the mixer must know the group; without one only the range 0 to kMaxGroups - 1
  // can be checked.
  const bool known = engine_ ? engine_->mixer().hasGroup(group) : group >= 0 && group < audio::kMaxGroups;
  if (!known) {
    log::warning("AudioSource on \"" + object().name() + "\": no mixer group " + std::to_string(group) +
                 "; routing unchanged");
    return;
  }
  group_ = group;
  if (voice_ != kNoVoice) engine_->voices().setOutputGroup(voice_, group_);
}

// The stages capture the engine by reference, so it must outlive every frame the runtime runs.
void bindAudioEngine(Runtime& runtime, AudioEngine& engine) {
  runtime.services().set<AudioEngine>(&engine);
  runtime.addStage(Runtime::Stage::FrameStart, [&engine] { engine.beginFrame(); });
  runtime.addStage(Runtime::Stage::EndOfFrame, [&engine] { engine.endFrame(); });
}

}  // namespace qv
