// Plain-struct messages from the main thread to the audio thread. The main thread collects them
// during a frame and AudioEngine::endFrame() pushes the frame's batch into the CommandRing; the
// audio thread applies every complete batch at the start of a block.
#pragma once

#include <cstdint>

namespace qv {

class Clip;
class EffectUnit;
class OutputListener;
struct MixGraph;

namespace audio {

// Playback positions are fixed point: frames with kFracBits of fraction. Integer arithmetic keeps
// two voices that share a rate exactly in step for as long as they play.
using Pos = int64_t;
constexpr int kFracBits = 20;
constexpr Pos kPosOne = Pos(1) << kFracBits;

// Voice slots; a VoiceId keeps the slot in its low kVoiceSlotBits bits.
constexpr int kVoiceSlotBits = 12;
constexpr int kMaxVoices = 1 << kVoiceSlotBits;
constexpr int kMaxGroups = 64;
constexpr int kMaxUnitsPerGroup = 8;
constexpr int kMaxOutputListeners = 16;

enum class CommandType : uint8_t {
  ResetVoice,    // voice: fresh state, routed to the master group
  FreeVoice,     // voice: silent and inactive (its tail may still fade out)
  SetClip,       // voice, clip, frames (stops playback, position 0)
  Play,          // voice
  Pause,         // voice
  Stop,          // voice (position 0)
  SetPosition,   // voice, pos at clock (the pinned snapshot's clock)
  SetStep,       // voice, pos = step per output frame in fixed point (signed)
  SetGain,       // voice, a = volume, b = pan (targets; the block ramps to them)
  SetLoop,       // voice, index = 0 or 1
  SetGroup,      // voice, index = group id
  SetParam,      // unit, index = parameter, a = value
  SetGroupGain,  // index = group id, a = linear gain (ramped)
  SwapGraph,     // graph
  EndBatch,      // clock = batch id
};

struct Command {
  CommandType type = CommandType::EndBatch;
  int32_t voice = -1;
  int32_t index = 0;
  float a = 0.0f;
  float b = 0.0f;
  Pos pos = 0;
  uint64_t clock = 0;
  // Voice commands only: the output-clock frame the command applies on (0: at the start of the
  // block that receives it). The audio thread splits the block there; a frame already past
  // applies at once, unless the voice has commands still held (then it waits behind them).
  uint64_t at = 0;
  // The batch the command was sent in (CommandQueue stamps it).
  uint64_t batch = 0;
  const Clip* clip = nullptr;
  EffectUnit* unit = nullptr;
  MixGraph* graph = nullptr;
  OutputListener* listener = nullptr;
};

}  // namespace audio
}  // namespace qv
