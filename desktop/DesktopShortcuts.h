// The desktop's own keys, looked at once a frame after the frame ran: Ctrl+Q (either Control)
// quits, as closing the window does; F11 puts the window on the whole display and back, and the
// choice is stored as "fullscreen" (0 or 1) for the next start. Keys come from the window or
// from an input script alike. Main thread.
#pragma once

#include "platform/engine/Runtime.h"

namespace qv::desktop {

class Display;

class DesktopShortcuts {
 public:
  // `display` may be null (headless): F11 then does nothing.
  static void take(Runtime& runtime, Display* display);
};

}  // namespace qv::desktop
