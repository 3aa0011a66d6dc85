// The audio thread's side of the engine: applies command batches at block boundaries, renders
// every voice into its group's buffer, runs the groups' effect chains from the leaves to the
// master, limits the master (PeakLimiter), hands the final mix to the output tap and the
// output history, and publishes the snapshot. Everything is allocated in the constructor
// (main thread); renderBlock_rt runs on the audio thread and never locks, allocates or waits.
#pragma once

#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioSnapshot.h"
#include "platform/audio/CommandRing.h"
#include "platform/audio/MixGraph.h"
#include "platform/audio/OutputHistory.h"
#include "platform/audio/OutputListener.h"
#include "platform/dsp/PeakLimiter.h"
#include "platform/audio/TripleBuffer.h"
#include "platform/audio/TurnTails.h"
#include "platform/audio/VoicePlayhead.h"

#include <atomic>
#include <vector>

namespace qv::audio {

class MixRenderer {
 public:
  // `limit` false leaves the safety limiter out (measurements that need the mix as summed).
  MixRenderer(const AudioSettings& settings, CommandRing& ring, MixGraph* initialGraph,
              OutputHistory& history, bool limit = true);

  // Audio thread: renders one block of settings.blockFrames stereo frames into out.
  void renderBlock_rt(float* out);

  // Main thread: the snapshot buffer to pin, and the output tap's listener slots.
  TripleBuffer<AudioSnapshot>& snapshots() { return snapshots_; }
  std::atomic<OutputListener*>* listenerSlots() { return listeners_; }
  // Counts block starts and ends (odd while a block renders); lets the main thread wait for
  // the block in progress to finish before it frees a listener.
  const std::atomic<uint64_t>& blockEdges() const { return blockEdges_; }

  // Audio thread: frames rendered so far (the clock of the next block's first frame).
  uint64_t clock_rt() const { return clock_; }

  uint64_t fadeFrames() const { return uint64_t(fadeFrames_); }
  // Frames by which the output trails the mix (the limiter's look-ahead); constant.
  int latencyFrames() const { return limit_ ? limiter_.latencyFrames() : 0; }

 private:
  struct Voice {
    bool active = false;
    bool playing = false;
    bool paused = false;
    // A step set since the last settle (the step the voice played at before it is stepBefore):
    // a change of direction is faded once all of the moment's commands are in, so two that
    // cancel out are no turn at all.
    bool stepSet = false;
    bool turning = false;  // turns_[slot] has heads fading
    VoicePlayhead main;
    VoicePlayhead tail;
    bool tailActive = false;
    int group = 0;
    int tailGroup = 0;
    float gainL = 1.0f, gainR = 1.0f;          // current
    float targetL = 1.0f, targetR = 1.0f;      // after this block
    float tailGainL = 1.0f, tailGainR = 1.0f;  // frozen at the jump
    bool pendingPos = false;
    Pos pendingValue = 0;
    uint64_t pendingClock = 0;
    Pos stepBefore = 0;
  };

  void applyCommands_rt();
  void apply_rt(const Command& c);
  void startTail_rt(Voice& v);
  void fadeIn_rt(Voice& v);
  void turn_rt(int slot, Voice& v);
  void resolvePosition_rt(Voice& v, uint64_t now);
  void settleTouched_rt(uint64_t now);
  // Holds a command that must wait: one stamped with a frame still ahead, or one for a voice
  // that has commands waiting (it waits behind them). False: apply it now.
  bool hold_rt(const Command& c);
  // The held list is full: its oldest command applies now, early, so that none jumps its queue.
  void applyOldestHeld_rt();
  // Applies the held commands due by `now`; returns the offset in the block of the next one
  // due inside it, or the block length.
  int applyDue_rt(int done);
  // The newest batch whose commands (and all earlier ones) have all taken effect.
  uint64_t settledBatch_rt() const;
  void renderVoices_rt(int offset, int frames);
  void mixGroups_rt();
  float* groupBuffer(int group) { return groupBuffers_.data() + size_t(group) * blockSamples_; }
  int validGroup(int group) const;

  AudioSettings settings_;
  CommandRing& ring_;
  MixGraph* graph_;
  OutputHistory& history_;
  int blockSamples_;
  int fadeFrames_;
  float fadeStep_;
  uint64_t clock_ = 0;
  uint64_t appliedBatch_ = 0;
  // kMaxVoices each, made in the constructor. Slots are handed out lowest first, so the ones
  // in use sit below voiceEnd_ (one past the highest slot any command named): rendering and
  // the snapshot cost grows with the voices in use, not with the cap.
  std::vector<Voice> voices_;
  // Per voice slot, the old directions of its turns fading out; beside voices_ rather than in
  // it, so the steady loop over the voices reads no more memory than before.
  std::vector<TurnTails> turns_;
  std::vector<int> touched_;
  int touchedCount_ = 0;
  std::vector<char> isTouched_;
  int voiceEnd_ = 0;
  // Commands held for a start frame still ahead, in arrival order; kMaxTimed made in the
  // constructor (when full, the oldest applies early rather than any being lost or reordered).
  static constexpr int kMaxTimed = 1024;
  std::vector<Command> timed_;
  int timedCount_ = 0;
  // Per voice slot (kMaxVoices each): how many held commands name it, and the frame the
  // newest of them waits for. A voice's later commands wait behind its held ones, so the
  // commands to one voice take effect in the order they were sent, whatever their stamps:
  // otherwise a clip change sent at once could be undone by an older stamped one, leaving the
  // voice on a clip the main thread has let go of.
  std::vector<int> heldCount_;
  std::vector<uint64_t> heldUntil_;
  std::vector<float> groupBuffers_;
  float groupGain_[kMaxGroups];
  float groupTarget_[kMaxGroups];
  PeakLimiter limiter_;
  bool limit_ = true;
  TripleBuffer<AudioSnapshot> snapshots_;
  std::atomic<OutputListener*> listeners_[kMaxOutputListeners]{};
  std::atomic<uint64_t> blockEdges_{0};
};

}  // namespace qv::audio
