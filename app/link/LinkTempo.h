// The tempo mapping between a Link session and the app: the playback rate of every voice and
// the master loop is the tempo played over the preset's tempo. The tempo played is the
// session's, or the power-of-two multiple of it (half, double, quarter, ...) nearest the
// preset's own tempo when the session's lies outside the tempo stepper's range, so any session
// tempo is followed in phase: the rate then lies within 1/sqrt(2) .. sqrt(2).
// Pure functions: any thread.
#pragma once

namespace qv::app::applink {

class LinkTempo {
 public:
  // The widest rate a followed session can ask for (the nearest multiple is never further
  // than half an octave away).
  static constexpr double kMinFollowRate = 0.70710678118654752;
  static constexpr double kMaxFollowRate = 1.41421356237309505;

  struct Rate {
    double rate = 1;
    // The tempo played is the session's times this (a power of two; 1 inside the stepper's range).
    double multiple = 1;
  };

  // The rate for `sessionBpm` over `presetBpm`: the session's tempo itself while that rate lies
  // within [minRate, maxRate], else the nearest multiple's. A tempo that is not a positive
  // number gives rate 1 (nothing to follow).
  static Rate follow(double sessionBpm, double presetBpm, double minRate, double maxRate);
  // The session tempo the app's own rate stands for while it plays `multiple` times the session's.
  static double sessionTempo(double rate, double presetBpm, double multiple = 1) { return rate * presetBpm / multiple; }
  // The phase quantum (beats of the session) that holds one of the app's bars of four beats
  // when it plays `multiple` times the session's tempo: a bar at half tempo spans two of the
  // session's bars, so their phase has to be shared over eight beats.
  static double quantum(double multiple) { return multiple < 1 ? 4.0 / multiple : 4.0; }
  // The preset's tempo from its master loop when the manifest gives none: `loopFrames` of a
  // clip at `clipRate` Hz hold `bars` bars of four beats.
  static double loopTempo(double loopFrames, double clipRate, int bars);
};

}  // namespace qv::app::applink
