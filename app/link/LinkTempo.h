// The tempo mapping between a Link session and the app: the playback rate of every voice and
// the master loop is the session's tempo over the preset's tempo, kept inside the tempo
// stepper's range; a session tempo outside it is clamped, and the caller shows that.
// Pure functions: any thread.
#pragma once

namespace applink {

class LinkTempo {
 public:
  struct Rate {
    double rate = 1;
    bool clamped = false;
  };

  // The rate for `sessionBpm` over `presetBpm`, within [minRate, maxRate]. A tempo that is not
  // a positive number gives rate 1, unclamped (nothing to follow).
  static Rate follow(double sessionBpm, double presetBpm, double minRate, double maxRate);
  // The session tempo the app's own rate stands for.
  static double sessionTempo(double rate, double presetBpm) { return rate * presetBpm; }
  // The preset's tempo from its master loop when the manifest gives none: `loopFrames` of a
  // clip at `clipRate` Hz hold `bars` bars of four beats.
  static double loopTempo(double loopFrames, double clipRate, int bars);
};

}  // namespace applink
