// The executable's main loop: makes the services and the runtime, registers the scenes, loads
// the first one and runs frames until the app quits or --seconds have passed. Real time with
// the audio device, or --out: on the offline device as fast as it can, in fixed frame steps of
// virtual time, with the mix written to a WAV file. When the app quits it writes the
// screenshot and the interface tree if they were asked for. Main thread.
#pragma once

#include <filesystem>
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
  // After run(): the process may end without tearing the scene down. True for a render into a
  // temporary data folder in a build without the leak checker: the mix file is finished, the
  // recorder stopped at quit, and the stored settings go with the folder, so freeing the
  // scene's clips one by one (most of the teardown) only delays the exit.
  bool mayLeaveWithoutTeardown() const;
  // Removes the render's temporary data folder (also done by the destructor).
  void removeTemporaryDataDir();

  // The virtual time the offline render's next frame lands on: one frame step on, or the
  // next script action when that comes sooner, so every action is seen at its own time.
  static double nextOfflineFrameTime(double now, double nextAction);

 private:
  bool setUp();
  bool makeTemporaryDataDir();
  // The longest an idle window sleeps between frames: how late a wait on a condition (a
  // decode finishing, say) may be seen. Timed things wake it when they are due.
  static constexpr double kIdleFrameSeconds = 0.25;

  int runRealtime();
  // Sleeps while the window shows nothing new; false when something is due within a frame.
  bool sleepWhileIdle();
  int runOffline();
  bool finished() const;
  int writeOutputsAtQuit();

  Options options_;
  std::filesystem::path temporaryDataDir_;  // removed at exit
  mutable bool signalLogged_ = false;
  RealClock realClock_;
  VirtualClock virtualClock_;
  std::unique_ptr<AppServices> services_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<ScriptDriver> script_;
  app::ProbeSettings probe_;
};

}  // namespace qv::desktop
