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
  const auto* settings = runtime().service<ProbeSettings>();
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
      co_await nextFrame();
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
    float pause = 0;
    while (pause < updateStatusCooldown) {
      co_await nextFrame();
      pause += runtime().time().unscaledDeltaTime;
    }
  }
}

}  // namespace qv
