// The main thread's side of the voices: what each source asked for (clip, play state, rate,
// volume, pan, loop, group) and coherent reads of what the audio thread did with it.
// Reads follow the rules of the engine: after play() isPlaying() is true in the same frame, a
// position written this frame reads back as written, everything else comes from the snapshot
// pinned at the start of the frame. Each change becomes a command in this frame's batch.
// Main thread only. Owned by AudioEngine (engine.voices()); AudioSource is its usual client.
#pragma once

#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioSnapshot.h"
#include "platform/audio/Clip.h"

#include <cstdint>
#include <vector>

namespace qv {

namespace audio {
class CommandQueue;
class RetireList;
}  // namespace audio

using VoiceId = int32_t;  // slot in the low 12 bits, generation above; -1 is "no voice"
constexpr VoiceId kNoVoice = -1;

class VoiceTable {
 public:
  VoiceTable(const AudioSettings& settings, audio::CommandQueue& queue, audio::RetireList& retire);

  // kNoVoice (and a log line) when all 4096 voices are in use.
  VoiceId create();
  // Silences and frees the voice; its clip is released once the audio thread let go of it.
  void destroy(VoiceId id);
  bool valid(VoiceId id) const;
  int liveCount() const;

  // Setting a clip stops playback and puts the position at 0.
  void setClip(VoiceId id, ClipPtr clip);
  ClipPtr clip(VoiceId id) const;

  // From the current position, or 0 after a stop. On a voice that is playing, starts again
  // from 0, unless a position was written this frame (then from there).
  void play(VoiceId id);
  void pause(VoiceId id);
  void unPause(VoiceId id);  // resumes a paused voice only
  void stop(VoiceId id);     // position 0
  bool isPlaying(VoiceId id) const;
  bool isPaused(VoiceId id) const;

  // Position in seconds of the clip and in frames of the clip. Writing wraps into the clip
  // when looping and clamps into it otherwise. A value read from one voice and written into
  // another in the same frame lands on the same frame of the shared clock.
  double time(VoiceId id);
  void setTime(VoiceId id, double seconds);
  int64_t timeSamples(VoiceId id);
  void setTimeSamples(VoiceId id, int64_t frames);

  // The exact position (fixed point, as time() reads it) and the step per output frame the
  // audio thread advances it by: lets a caller work out on which output frame a playing voice
  // reaches a position.
  audio::Pos exactPosition(VoiceId id) const { return position(id); }
  audio::Pos stepPerFrame(VoiceId id) const;
  // True while the position comes from a write of an earlier frame whose batch the audio thread
  // has not applied yet. A playing voice's read is moved on from the write's clock to this
  // frame's clock() at its step, as the audio thread will move it when it applies the write.
  bool positionStale(VoiceId id) const;

  // Signed playback rate: 1 normal, 2 an octave up, negative plays backwards, 0 holds.
  float pitch(VoiceId id) const;
  void setPitch(VoiceId id, float pitch);
  float volume(VoiceId id) const;
  void setVolume(VoiceId id, float volume);  // clamped to 0..1
  float panStereo(VoiceId id) const;
  void setPanStereo(VoiceId id, float pan);  // clamped to -1..1; 0 leaves both channels as is
  bool loop(VoiceId id) const;
  void setLoop(VoiceId id, bool loop);
  bool mute(VoiceId id) const;
  void setMute(VoiceId id, bool mute);
  int outputGroup(VoiceId id) const;
  void setOutputGroup(VoiceId id, int group);

  // AudioEngine, at beginFrame: the snapshot pinned for this frame and the slots the retire
  // list handed back.
  void pinFrame(const audio::AudioSnapshot* snapshot, const std::vector<int>& freedSlots);

 private:
  struct Voice {
    bool used = false;
    uint32_t generation = 0;
    ClipPtr clip;
    bool wantPlaying = false;
    bool wantPaused = false;
    uint64_t stateBatch = 0;  // batch carrying the last play-state change
    audio::Pos wantPos = 0;
    uint64_t posBatch = 0;  // batch carrying the last position write
    uint64_t posClock = 0;    // the snapshot clock that write stands for
    bool posMovesOn = false;  // a seek the audio thread moves on from posClock; not a stop's 0
    float pitch = 1.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    bool loop = false;
    bool mute = false;
    int group = 0;
  };
  struct ReadBack {
    int64_t frames;
    audio::Pos exact;
    int rate;
  };

  Voice* get(VoiceId id);
  const Voice* get(VoiceId id) const;
  int slotOf(VoiceId id) const { return id & (audio::kMaxVoices - 1); }
  bool stateOverridden(const Voice& v) const;
  bool posOverridden(const Voice& v) const;
  audio::Pos position(VoiceId id) const;
  // Wraps a position into a looping voice's clip or clamps it into a one-shot's; false when the
  // voice has no clip frames.
  static bool inClip(const Voice& v, audio::Pos& pos);
  void writePosition(VoiceId id, audio::Pos pos);
  void sendStep(VoiceId id);
  void sendGain(VoiceId id);
  void send(audio::CommandType type, VoiceId id, int index = 0);

  AudioSettings settings_;
  audio::CommandQueue& queue_;
  audio::RetireList& retire_;
  std::vector<Voice> voices_;  // kMaxVoices, made in the constructor
  std::vector<int> freeSlots_;
  const audio::AudioSnapshot* snapshot_ = nullptr;
  audio::AudioSnapshot empty_;
  std::vector<ReadBack> readBacks_;
};

}  // namespace qv
