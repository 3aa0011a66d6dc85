// The heads a voice's turns leave behind. When a playing voice changes direction (its step
// changes sign, as reverse mode does), the main head stays where it is and fades the new
// direction in, while a copy of it goes on in the old direction here and fades out over the
// same frames. The two curves sum to one and are flat at both ends (turnCurve), so the turn
// has no corner: a plain sine stays a sine with no energy above it. The main head's position
// is never touched, so the voice stays in phase to the frame.
//
// Up to kHeads turns fade at once (a turn during a fade keeps the earlier ones' tails going;
// three turns within 5 ms take a script, a hand cannot press that fast); a turn beyond that
// takes over the head closest to the end of its fade, which is cut short.
//
// Audio thread only (made with the renderer, on the main thread, before any block).
#pragma once

#include "platform/audio/VoicePlayhead.h"

namespace qv::audio {

class TurnTails {
 public:
  static constexpr int kHeads = 3;

  // Starts fading out `before` (the main head as it played up to the turn, with its old step)
  // over 1 / fadeStep frames into `group` at the given gains.
  void start_rt(const VoicePlayhead& before, float fadeStep, int group, float gainL, float gainR);

  // Adds `frames` frames of every fading head into the buffer outOf(group) returns (the
  // block's first frame to render). True while any head still fades.
  template <class OutOf>
  bool render_rt(OutOf&& outOf, int frames) {
    bool any = false;
    for (Head& h : heads_) {
      if (!h.active) continue;
      h.active = h.head.render_rt(outOf(h.group), frames, h.gainL, 0.0f, h.gainR, 0.0f);
      any = any || h.active;
    }
    return any;
  }

  bool active() const;
  // Drops every head at once (a voice slot handed to a new voice).
  void clear_rt();

 private:
  struct Head {
    VoicePlayhead head;
    bool active = false;
    int group = 0;
    float gainL = 1.0f, gainR = 1.0f;  // frozen at the turn
  };
  Head heads_[kHeads];
};

}  // namespace qv::audio
