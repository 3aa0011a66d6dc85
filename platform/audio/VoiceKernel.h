// The inner loop of voice rendering: a run of frames of an interleaved stereo clip (float, or
// 16-bit samples that every version turns into floats as it loads them), read with
// 4-point (Catmull-Rom) interpolation at a fixed-point position and step, times ramping
// per-channel gains, added into a stereo buffer. VoicePlayhead calls it for every stretch whose
// four neighbours lie inside the clip.
//
// There are four versions of the same loop: plain C++ (every machine), SSE2 (two frames in a
// vector, left and right side by side), AVX2 with FMA (four frames) and AVX-512 (eight frames,
// the taps permuted out of one sixteen-frame load; voices faster than 12/7 of a frame per
// frame go to the AVX2 loop). The best one the machine runs is picked on first use, so the
// build needs no target architecture of its own. All of them give the plain loop's output within a few units in the last place of the gains;
// at a fraction of 0 each returns the stored sample unchanged, so a step of exactly one frame
// copies the clip bit for bit on every path.
//
// Threads: addStereoRun_rt on the audio thread (no locks, no allocation); selectVoiceKernel
// on the main thread while no audio thread renders (tests and benchmarks).
#pragma once

#include "platform/audio/AudioCommand.h"

namespace qv::audio {

enum class VoiceKernel { Scalar, Sse2, Avx2, Avx512 };

struct StereoRun {
  const float* data;  // interleaved stereo; every frame from (at >> kFracBits) - 1 to +2 exists
  Pos at;             // position of the first frame
  Pos step;           // per output frame, signed
  int count;          // output frames
  float* out;         // interleaved stereo, count frames
  float gainL, stepL;  // gain of the first frame and its change per frame
  float gainR, stepR;
  float env;  // constant envelope over the run
  // A compact clip's samples instead of `data` (which is then nullptr), read as s / 32768.
  const int16_t* data16 = nullptr;
};

// Adds the run into r.out with the selected kernel.
void addStereoRun_rt(const StereoRun& r);

// Whether this machine runs a kernel (Scalar always; the others on x86 with the instructions).
bool voiceKernelAvailable(VoiceKernel kernel);
// The kernel in use: the best available one unless a test chose another.
VoiceKernel activeVoiceKernel();
// Uses `kernel` from now on; false (nothing changes) when the machine does not run it.
bool selectVoiceKernel(VoiceKernel kernel);
// The best kernel this machine runs.
VoiceKernel bestVoiceKernel();

}  // namespace qv::audio
