// Finds out again and again whether the internet can be reached: fetches `Server` (an https
// address; certificates are always checked), publishes the result in `internetState` and
// raises `intReach` after every probe. A probe ends when its request is done or after
// `maxLoadTime` seconds of real time (the request also carries that time-out itself, so a hung
// transfer ends even when frames stall or time is scaled); a timed-out probe keeps the state
// it had. An answer with a non-empty body (at most kMaxBodyBytes are read) means reachable;
// an empty answer or a failed request means not. Then it pauses `updateStatusCooldown`
// seconds of unscaled time and probes again, for as long as its object lives and is active.
//
// It probes only when the runtime offers ProbeSettings with `enabled` set (the executable
// does so in a window run without --script or --no-probe, or with --probe-url). Logs one line
// when it is off, nothing per probe.
//
// Main thread; the web request runs inside the platform and is polled once per frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/CallbackList.h"

namespace qv {

class Runtime;

// The handlers of intReach: one argument, whether the internet can be reached.
using InternetReachability = ui::CallbackList<bool>;

class InternetStatus : public Component {
 public:
  static constexpr std::int64_t kMaxBodyBytes = 256 * 1024;

  static InternetStatus* instance;
  static InternetReachability intReach;
  std::string Server = "https://www.wikipedia.org/";
  static bool internetState;
  float maxLoadTime = 10.0f;
  float updateStatusCooldown = 5.0f;

  ~InternetStatus() override;

  void InternetAvailable();
  void InternetIsNotAvailable();
  // Ends once `delay` seconds of real time have passed (the probe itself does not use it).
  static Sequence WaitForRealSeconds(float delay);

  // Probes finished since creation (timed out or not), and whether the last one timed out.
  int probes() const { return probes_; }
  bool lastTimedOut() const { return lastTimedOut_; }
  bool probing() const { return probing_; }

  void onCreate() override;
  void onDestroy() override;

 private:
  Sequence CheckConnectionToMasterServer();

  int probes_ = 0;
  bool lastTimedOut_ = false;
  bool probing_ = false;
};

}  // namespace qv
