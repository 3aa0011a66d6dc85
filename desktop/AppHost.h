// The executable's main loop: makes the services and the runtime, registers the scenes, loads
// the first one and runs frames until the app quits or --seconds have passed. Real time with
// the audio device, or --out: as fast as it can on the offline device with the mix written to
// a WAV file. Main thread.
#pragma once

#include <memory>

#include "app/services/ProbeSettings.h"
#include "desktop/AppServices.h"
#include "desktop/Options.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Runtime.h"

namespace qv::desktop {

class Display;
class ScriptDriver;

class AppHost {
 public:
  explicit AppHost(Options options);
  ~AppHost();
  int run();

 private:
  bool setUp();
  int runRealtime();
  int runOffline();
  bool finished() const;

  Options options_;
  RealClock realClock_;
  VirtualClock virtualClock_;
  std::unique_ptr<AppServices> services_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<ScriptDriver> script_;
  bool scriptFailed_ = false;
  ProbeSettings probe_;
};

}  // namespace qv::desktop
