// The calls LinkSync makes into other subsystems: the loop engine's master loop and the loops
// that keep time with it, the preset's tempo, the transport, and the tempo stepper. app/wiring
// fills the table (LinkWiring); an empty hook does nothing, and LinkSync then leaves that part
// alone. Main thread only.
#pragma once

#include <vector>

namespace qv {
class AudioSource;
class Runtime;
}  // namespace qv

namespace qv::app::applink {

struct LinkHooks {
  // The master loop (may be null), and whether it started over from its first frame in this
  // frame (the first loop of a mix, a preset change).
  qv::AudioSource* (*master)() = nullptr;
  bool (*masterRestarted)(qv::Runtime& runtime) = nullptr;
  // The voices of the loops that keep time with the master and play (not the hold, import or
  // microphone rows, not one-shots): a phase correction moves them with it.
  void (*followers)(qv::Runtime& runtime, std::vector<qv::AudioSource*>& out) = nullptr;
  // The current preset's tempo in BPM and its beat in master-loop frames (0: unknown).
  double (*presetBpm)(qv::Runtime& runtime) = nullptr;
  // The tempo stepper: its rate (the magnitude every voice plays at), setting it, and its range.
  double (*tempoRate)(qv::Runtime& runtime) = nullptr;
  void (*setTempoRate)(qv::Runtime& runtime, double rate) = nullptr;
  double minRate = 0.75;
  double maxRate = 1.25;
  // The transport: whether the mix plays, and stopping or resuming it as the controller's
  // stop and go do.
  bool (*transportPlaying)(qv::Runtime& runtime) = nullptr;
  void (*transportStop)(qv::Runtime& runtime) = nullptr;
  void (*transportGo)(qv::Runtime& runtime) = nullptr;
};

LinkHooks& hooks();

}  // namespace qv::app::applink
