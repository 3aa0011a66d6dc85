// The system clipboard for the app's components (a shared recording's path goes there), through
// SDL's clipboard. Only a run with a window has one. Main thread.
#pragma once

namespace qv::desktop {

// Gives the recordings list the clipboard (windowed runs only).
void installSystemClipboard();

}  // namespace qv::desktop
