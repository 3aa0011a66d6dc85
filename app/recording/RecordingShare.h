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

namespace qv::app {

class RecordingShare {
 public:
  // Puts text on the system clipboard; true when it did. Set by the executable (SDL's
  // clipboard); null in a run without a window.
  using ClipboardWriter = bool (*)(const std::string& text);
  static ClipboardWriter clipboard;

  // What a share did.
  struct Outcome {
    bool copied = false;   // the path is on the clipboard
    bool opened = false;   // the file manager shows the folder
    bool missing = false;  // the file is not there (nothing was tried)
    std::string error;     // why it failed, for the user; empty when something took it
    bool ok() const { return copied || opened; }
  };
  // Shares the file at `path`: its path to the clipboard and its folder to the file manager.
  // It failed (with a message for the user in `error`) when the file is not there or neither
  // took it.
  [[nodiscard]] static Outcome share(qv::Runtime& runtime, const std::string& path);
};

}  // namespace qv::app
