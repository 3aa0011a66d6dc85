// An audio source on a scene object: plays a clip on one voice of the runtime's AudioEngine
// (found with runtime().service<AudioEngine>()). Settings made before the voice exists (or
// while the runtime has no engine) are kept and applied when it does.
// Reads are coherent within a frame (see VoiceTable). Disabling the component stops it.
// The voice is freed when the component is destroyed. The engine must outlive the runtime's
// objects. Main thread only.
//
// Timing: play, pause, unPause and stop take effect when the frame's changes reach the device,
// so a sound starts with its first sample. A written position (setTime, setTimeSamples) takes
// effect as of the frame's audio clock: the frames the device rendered since are added, so a
// position copied from a playing source lands on its frame. To align with a source that starts,
// restarts or resumes in the same frame, write that source's position too (for example
// setTime(0) after play()); both then share the frame's clock. Everything reaches the output
// AudioEngine::outputLatencyFrames() later (the master limiter's look-ahead), alike for all.
#pragma once

#include "platform/audio/Clip.h"
#include "platform/audio/VoiceTable.h"
#include "platform/engine/Component.h"

namespace qv {

class AudioEngine;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  // Setting a clip stops playback (position 0).
  void setClip(ClipPtr clip);
  const ClipPtr& clip() const { return clip_; }

  void play();  // from the current position, or 0 after a stop; restarts a playing source
  void pause();
  void unPause();
  void stop();  // position 0
  bool isPlaying() const;

  // Position in seconds / frames of the clip. A position read from one source and written to
  // another in the same frame keeps the two in phase to the frame.
  double time();
  void setTime(double seconds);
  int64_t timeSamples();
  void setTimeSamples(int64_t frames);

  float pitch() const { return pitch_; }  // signed playback rate; negative plays backwards
  void setPitch(float pitch);
  float volume() const { return volume_; }
  void setVolume(float volume);
  float panStereo() const { return pan_; }
  void setPanStereo(float pan);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  bool mute() const { return mute_; }
  void setMute(bool mute);
  int outputGroup() const { return group_; }  // an EngineMixer::GroupId; the master by default
  void setOutputGroup(int group);
  // Plays whenever the component becomes active and enabled (off by default).
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool play) { playOnAwake_ = play; }

  AudioEngine* engine() const;
  VoiceId voice() const { return voice_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  // The voice, made on first use; nullptr when the runtime has no engine.
  VoiceTable* voices();
  void release();

  AudioEngine* engine_ = nullptr;
  VoiceId voice_ = kNoVoice;
  bool warned_ = false;
  ClipPtr clip_;
  float pitch_ = 1.0f;
  float volume_ = 1.0f;
  float pan_ = 0.0f;
  bool loop_ = false;
  bool mute_ = false;
  int group_ = 0;
  bool playOnAwake_ = false;
};

// Registers the engine as the runtime's audio service and hooks its frame calls into the
// runtime's loop: beginFrame at the start of each frame, endFrame at the end (the audio flush).
class Runtime;
void bindAudioEngine(Runtime& runtime, AudioEngine& engine);

}  // namespace qv
