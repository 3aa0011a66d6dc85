// What the audio thread publishes after each block for the main thread to read: the clock, the
// last command batch applied, and each voice's playing flag and position.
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
  VoiceSnapshot voices[kMaxVoices];
};

}  // namespace qv::audio
