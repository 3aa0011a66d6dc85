/*
 * Mixes one reading head into a stereo buffer by cutting the request into stretches. Where no fade
 * runs and all four neighbours lie inside the clip, a whole stretch goes through a tight loop or
 * the voice kernel; otherwise a single frame is mixed with edge lookups and fade steps. Both ways
 * move position and gains by the same per-frame steps, so rendering can change over at any frame.
 */
#include "platform/audio/VoicePlayhead.h"

#include "platform/audio/VoiceKernel.h"

#include <algorithm>

namespace qv::audio {
namespace {

constexpr float kFracScale = 1.0f / float(kPosOne);

// Horner form of the cubic that runs from x0 at t = 0 to x1 at t = 1. At t = 0.5 it gives (9 * (x0
// + x1) - xm1 - x2) / 16.
inline float catmullRom(float xm1, float x0, float x1, float x2, float t) {
  const float c1 = 0.5f * (x1 - xm1);
  const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
  const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

// A neighbour outside the clip: the other end when looping, silence otherwise.
inline float sampleAt(const VoicePlayhead& h, int64_t frame, int ch) {
  if (frame < 0 || frame >= h.frames) {
    if (!h.loop) return 0.0f;
    // The remainder keeps the sign of the dividend: in a 100-frame loop, frame -1 stays -1 here
    // and becomes 99 below, while frame 101 becomes 1.
    frame %= h.frames;
    if (frame < 0) frame += h.frames;
  }
  return h.sample(frame * h.channels + ch);
}

}  // namespace

float VoicePlayhead::fadeGain() const {
  const float own = smooth ? turnCurve(env) : env;
  return leaveStep > 0.0f ? own * (1.0f - turnCurve(leave)) : own;
}

bool VoicePlayhead::wrap_rt() {
  const Pos len = length();
  if (len <= 0) return false;
  if (pos >= 0 && pos < len) return true;
  if (!loop) return false;
  pos %= len;
  if (pos < 0) pos += len;
  return true;
}

bool VoicePlayhead::render_rt(float* out, int n, float gainL, float stepL, float gainR, float stepR) {
  if (!hasData() || frames <= 0) return false;
  const bool stereoClip = channels >= 2;
  const int c = channels;
  // Positions whose four neighbours all lie inside the clip: [lo, hi].
  const Pos lo = kPosOne;
  // The furthest neighbour is two frames on, so a 10-frame clip ends the range just below 8.0,
  // where frames 6 to 9 are read. Under 4 frames hi falls below lo and each frame takes the slow
  // path.
  const Pos hi = (Pos(frames - 2) << kFracBits) - 1;
  int i = 0;
  while (i < n) {
    if (!wrap_rt()) return false;
    // How many frames from here stay clear of the clip's edges. Within them, and with no
    // fade running, the loop below needs no wrap test and no neighbour lookups.
    int safe = 0;
    if (envStep == 0.0f && leaveStep == 0.0f && pos >= lo && pos <= hi) {
      const int left = n - i;
      // The + 1 counts the frame at pos itself: from 1.0 at step 2.0 with hi just below 8.0, the
      // division gives 3, so 4 frames at 1, 3, 5 and 7. A step of 0 must stay out of the division.
      if (step > 0)
        safe = int(std::min<Pos>(left, (hi - pos) / step + 1));
      else if (step < 0)
        safe = int(std::min<Pos>(left, (pos - lo) / -step + 1));
      else
        safe = left;
    }
    if (safe > 0) {
      const float g = env;
      float* o = out + i * 2;
      Pos at = pos;
      if (stereoClip && c == 2) {
        addStereoRun_rt(StereoRun{data, at, step, safe, o, gainL, stepL, gainR, stepR, g, data16});
        // The kernel works on copies in the StereoRun, so position and gain ramps are moved past
        // the stretch here.
        at += Pos(safe) * step;
        gainL += stepL * float(safe);
        gainR += stepR * float(safe);
      } else if (stereoClip) {
        for (int k = 0; k < safe; ++k, at += step) {
          const float t = float(at & (kPosOne - 1)) * kFracScale;
          const int64_t p = ((at >> kFracBits) - 1) * c;
          o[k * 2] += catmullRom(sample(p), sample(p + c), sample(p + 2 * c), sample(p + 3 * c), t) * (gainL * g);
          o[k * 2 + 1] +=
              catmullRom(sample(p + 1), sample(p + c + 1), sample(p + 2 * c + 1), sample(p + 3 * c + 1), t) *
              (gainR * g);
          gainL += stepL;
          gainR += stepR;
        }
      } else {
        for (int k = 0; k < safe; ++k, at += step) {
          const float t = float(at & (kPosOne - 1)) * kFracScale;
          const int64_t p = ((at >> kFracBits) - 1) * c;
          const float m = catmullRom(sample(p), sample(p + c), sample(p + 2 * c), sample(p + 3 * c), t);
          o[k * 2] += m * (gainL * g);
          o[k * 2 + 1] += m * (gainR * g);
          gainL += stepL;
          gainR += stepR;
        }
      }
      pos = at;
      i += safe;
      continue;
    }
    // One frame near an edge of the clip, or while a fade runs.
    const float g = fadeGain();
    const int64_t idx = pos >> kFracBits;
    const float t = float(pos & (kPosOne - 1)) * kFracScale;
    const float l = catmullRom(sampleAt(*this, idx - 1, 0), sampleAt(*this, idx, 0),
                               sampleAt(*this, idx + 1, 0), sampleAt(*this, idx + 2, 0), t);
    const float r = stereoClip ? catmullRom(sampleAt(*this, idx - 1, 1), sampleAt(*this, idx, 1),
                                            sampleAt(*this, idx + 1, 1), sampleAt(*this, idx + 2, 1), t)
                               : l;
    out[i * 2] += l * (gainL * g);
    out[i * 2 + 1] += r * (gainR * g);
    gainL += stepL;
    gainR += stepR;
    pos += step;
    ++i;
    // Fades step after the frame is mixed, so a fade-in from 0 by 0.25 is heard at 0, 0.25, 0.5
    // and 0.75 before it reaches 1. Clearing envStep there reopens the fast stretches.
    if (envStep != 0.0f) {
      env += envStep;
      if (env >= 1.0f) {
        env = 1.0f;
        envStep = 0.0f;
        smooth = false;
      } else if (env <= 0.0f) {
        env = 0.0f;
        envStep = 0.0f;
        return false;
      }
    }
    if (leaveStep > 0.0f) {
      leave += leaveStep;
      if (leave >= 1.0f) {
        leave = 0.0f;
        leaveStep = 0.0f;
        return false;
      }
    }
  }
  // A non-looping head that just stepped past the end has finished too.
  return wrap_rt();
}

}  // namespace qv::audio
