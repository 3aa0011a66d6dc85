// The audio thread's reading head on a clip: fixed-point position and step, loop flag and a
// fade envelope. A voice has a main playhead and a tail playhead that fades out whatever the
// main one was playing when it jumped (start, stop, pause, seek, clip or group change), so a
// discontinuity never clicks and the main playhead keeps its exact phase. A change of direction
// (a turn) is faded the same way, with a smooth curve: see TurnTails.
// Audio thread only.
#pragma once

#include "platform/audio/AudioCommand.h"

#include <cstdint>

namespace qv::audio {

// The cross-fade curve of a turn: 3x^2 - 2x^3 on 0..1. curve(x) + curve(1 - x) = 1, so the
// two directions' gains sum to one throughout, and its slope is 0 at both ends, so neither the
// start nor the end of the fade puts a corner into the sound.
inline float turnCurve(float x) {
  x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
  return x * x * (3.0f - 2.0f * x);
}

struct VoicePlayhead {
  const float* data = nullptr;      // a float clip's samples, or
  const int16_t* data16 = nullptr;  // a compact clip's (read as s / 32768)
  int64_t frames = 0;
  Pos pos = 0;
  Pos step = kPosOne;
  int channels = 1;
  bool loop = false;
  // The envelope is heard through turnCurve() instead of as is (a fade-in after a turn).
  bool smooth = false;
  float env = 1.0f;      // fade envelope, 0..1
  float envStep = 0.0f;  // per frame; > 0 fades in, < 0 fades out
  // A head that turned away: it fades out along 1 - turnCurve(leave) as leave runs to 1, on
  // top of its own envelope. leaveStep > 0 while it does.
  float leave = 0.0f;
  float leaveStep = 0.0f;
  // (Laid out in 64 bytes: a voice carries two heads, and the renderer walks the voices.)

  Pos length() const { return Pos(frames) << kFracBits; }
  bool hasData() const { return data || data16; }
  // The gain the fades give the next frame.
  float fadeGain() const;
  // Sample i of the interleaved samples, as a float.
  float sample(int64_t i) const { return data ? data[i] : float(data16[i]) * (1.0f / 32768.0f); }

  // Puts pos into the clip: modulo the length when looping; false when a non-looping head
  // has left the clip (at or past the end forwards, before the start backwards).
  bool wrap_rt();

  // Adds n frames into the stereo buffer out with per-channel gains ramping from gainL/gainR
  // by stepL/stepR per frame (already including volume and pan). Returns false when the head
  // stopped: a non-looping clip ran out, or a fade-out (or a turn's) reached 0. Uses 4-point (Catmull-Rom)
  // interpolation; at a fraction of 0 it returns the stored sample unchanged, so a step of
  // exactly one frame copies the clip bit for bit. Stretches of a stereo clip away from its
  // edges and outside a fade go through VoiceKernel (SSE2 or AVX2 where the machine has them).
  bool render_rt(float* out, int n, float gainL, float stepL, float gainR, float stepR);
};
static_assert(sizeof(void*) != 8 || sizeof(VoicePlayhead) == 64, "a head is one cache line");

}  // namespace qv::audio
