// Ctrl-C (SIGINT), SIGTERM and SIGHUP (the terminal closed) end the app the way closing its window does: the handler only
// sets a flag, and the frame loop, which reads it, quits normally, so a running recording is
// finished and registered. A second signal while the app is still quitting ends it at once.
// SIGXFSZ (a file size limit reached) is ignored, so the write fails and is handled.
//
// install() on the main thread before anything else starts; the handler runs on whichever
// thread the signal lands on.
#pragma once

namespace qv::desktop {

class QuitSignals {
 public:
  static void install();
  // A quit signal has arrived (read by the frame loop).
  static bool requested();
  // The signal that arrived (0 when none), for the log.
  static int signal();
};

}  // namespace qv::desktop
