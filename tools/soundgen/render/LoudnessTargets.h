#pragma once
// LoudnessTargets: the level plan of the library. Each group's loops are brought to one
// integrated loudness (EBU R128, LUFS); the window around it is what the tests accept.
// The plan is set so that one loop of every group plus a one-shot stays under 0 dBFS.
// Constants only; README.md documents the same numbers for people making their own packs.

namespace qv::soundgen {

struct LoudnessWindow {
  double target;  // LUFS the loops are brought to
  double low;     // accepted range
  double high;
  double ceiling;  // dBFS the group's peaks are limited to (keeps the sum of groups in check)
};

// Groups in index order: beat, bass, lead, pad, fx, perc, vox.
inline constexpr LoudnessWindow kLoopLoudness[7] = {
    {-21.0, -23.0, -19.0, -8.0},   // beat: the loudest part, it carries the groove
    {-23.0, -25.0, -21.0, -9.0},   // bass
    {-25.0, -27.0, -23.0, -11.0},  // lead
    {-27.0, -29.0, -25.0, -12.0},  // pad
    {-26.0, -28.0, -24.0, -10.0},  // fx (held risers and sweeps)
    {-27.0, -29.0, -25.0, -12.0},  // perc
    {-26.0, -28.0, -24.0, -10.0},  // vox
};

inline constexpr double kShotLoudness = -20.0;   // one-shots: integrated loudness...
inline constexpr double kShotPeakDb = -8.0;      // ...under this peak (both lowered if the mix needs it)
inline constexpr double kMixHeadroomDb = -0.5;   // first loops of all groups plus any one-shot
inline constexpr double kMinShotPeakDb = -15.0;  // one-shots never go below this to make room
inline constexpr double kDemoLoudness = -14.0;
inline constexpr double kDemoCeilingDb = -1.3;  // written peaks stay under -1 dBFS after rounding

}  // namespace qv::soundgen
