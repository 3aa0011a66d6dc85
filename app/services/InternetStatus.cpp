#include "app/services/InternetStatus.h"

#include <memory>

#include "app/services/ProbeSettings.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequests.h"

namespace qv {

InternetStatus* InternetStatus::instance = nullptr;
InternetReachability InternetStatus::intReach;
bool InternetStatus::internetState = false;

InternetStatus::~InternetStatus() {
  if (instance == this) instance = nullptr;
}

void InternetStatus::onDestroy() {
  if (instance == this) instance = nullptr;
}

void InternetStatus::onCreate() {
  instance = this;
  const auto* settings = runtime().service<app::ProbeSettings>();
  if (!settings || !settings->enabled) {
    log::debug("internet probe: off in this run");
    return;
  }
  if (!settings->url.empty()) Server = settings->url;
  startSequence(CheckConnectionToMasterServer());
}

void InternetStatus::InternetAvailable() {
  if (!intReach.empty()) intReach.invoke(true);
}

void InternetStatus::InternetIsNotAvailable() {
  if (!intReach.empty()) intReach.invoke(false);
}

Sequence InternetStatus::WaitForRealSeconds(float delay) { co_await waitForRealSeconds(delay); }

Sequence InternetStatus::CheckConnectionToMasterServer() {
  // The runtime's poller drives the request when the app has one; otherwise the probe polls
  // its own request each frame.
  WebRequests* owner = runtime().service<WebRequests>();
  auto made = owner ? std::make_unique<WebRequest>(*owner) : std::make_unique<WebRequest>();
  WebRequest& request = *made;
  for (;;) {
    probing_ = true;
    // Real time, not the frame clock: a paused or slowed app (time scale 0) must still end a
    // probe that hangs.
    const double started = runtime().time().realtimeSinceStartup;
    bool failed = false;
    request.setTimeout(maxLoadTime);
    request.setMaxBytes(kMaxBodyBytes);
    request.start(Server);
    for (;;) {
      if (!owner) request.poll();
      if (request.done()) break;
      if (runtime().time().realtimeSinceStartup - started > maxLoadTime) {
        failed = true;
        break;
      }
      // Without a poller the probe drives its request itself, a frame at a time. With one, it
      // waits on a condition: that is checked every frame the app runs but does not keep an idle
      // window awake at the full frame rate for the request's whole time-out.
      if (!owner) {
        co_await nextFrame();
      } else {
        co_await waitUntil([&request, &started, this] {
          return request.done() || runtime().time().realtimeSinceStartup - started > maxLoadTime;
        });
      }
    }
    probing_ = false;
    if (failed) {
      request.abort();
    } else {
      // Any answer with a body counts, also one cut at the size cap: something answered.
      internetState = !request.text().empty();
    }
    lastTimedOut_ = failed;
    ++probes_;
    if (internetState) {
      InternetAvailable();
    } else {
      InternetIsNotAvailable();
    }
    // The pause in real (unscaled) time, as one timed wait: a wait of one frame at a time
    // would keep the window's loop running at the full frame rate while nothing else moves.
    co_await waitForRealSeconds(updateStatusCooldown);
  }
}

}  // namespace qv
