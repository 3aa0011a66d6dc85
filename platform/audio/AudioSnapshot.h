// What the audio thread publishes after each block for the main thread to read: the clock, the
// last command batch applied (and the last one settled), and each voice's playing flag and
// position.
#pragma once

#include "platform/audio/AudioCommand.h"

#include <cstdint>

namespace qv::audio {

struct VoiceSnapshot {
  Pos pos = 0;
  bool playing = false;
  bool paused = false;
};

struct AudioSnapshot {
  uint64_t clock = 0;         // frames rendered when this snapshot was taken
  uint64_t appliedBatch = 0;  // id of the newest command batch the audio thread has applied
  // The newest batch of which every command has taken effect, and every earlier batch's too.
  // Below appliedBatch while commands stamped with a start frame still wait for it: until
  // then the voices they name still play what those commands replace or free.
  uint64_t settledBatch = 0;
  VoiceSnapshot voices[kMaxVoices];
};

}  // namespace qv::audio
