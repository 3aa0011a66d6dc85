// Decodes the run's first preset while the start scene waits: the preset stored in the
// setting "preset" (the first one when the stored index is not in the manifest), from the
// app's own library. Its files are decoded on worker threads from the start scene's first
// frame, and the main screen's first load takes the results instead of decoding them again,
// so the main screen plays as soon as it is built.
//
// A run with a sound pack decodes nothing ahead: whether the pack's files or the library's
// play is only known once the main scene has checked the pack.
//
// Threads: begin() and take() on the main thread; the decoding runs on threads of its own,
// which take() joins (and the process's exit, for a start that never reached the main scene).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"

namespace qv {
class Runtime;
}

namespace qv::app {

class StartupDecode {
 public:
  // Starts decoding the stored preset's files, as the assets folder resolves them; returns
  // how many files were handed over (0: nothing to do, or a decode ahead is already running).
  static int begin(qv::Runtime& rt);
  // The results for `files` (resolved paths, as begin() resolved them), waiting for the
  // decoding to finish; an entry stays empty for a file that was not decoded ahead. Ends the
  // decode ahead: whatever was not asked for is dropped, and so is all of a decode begun by
  // another runtime.
  static std::vector<std::optional<qv::DecodeResult>> take(const qv::Runtime& rt,
                                                           const std::vector<std::string>& files);
  // Whether a decode ahead is waiting to be taken.
  static bool pending();
  // How many results the last take() handed over.
  static int taken();
};

}  // namespace qv::app
