// Sharing a recording on the desktop: its path goes to the clipboard (when the executable has
// given one) and its folder opens in the file manager through the platform's bridge, so the
// user can drag the file wherever it should go.
//
// Main thread only.
#pragma once

#include <string>

namespace qv {
class Runtime;
}

class RecordingShare {
 public:
  // Puts text on the system clipboard; true when it did. Set by the executable (SDL's
  // clipboard); null in a run without a window.
  using ClipboardWriter = bool (*)(const std::string& text);
  static ClipboardWriter clipboard;

  // Shares the file at `path`. False, with a message for the user in `error`, when the file
  // is not there or neither the clipboard nor the file manager took it.
  static bool share(qv::Runtime& runtime, const std::string& path, std::string& error);
};
