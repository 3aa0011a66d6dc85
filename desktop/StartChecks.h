// What the command line names that must be right before the app starts: the assets folder (the
// app has no picture, word or sound without it) and the folders the files asked for at quit go
// into. Each says what is wrong in one line, so the run stops at once with that message and a
// non-zero exit instead of running for nothing (or, without assets, logging every missing word
// on every frame). Paths are made absolute here too, so nothing stored from them depends on the
// folder the app was started from. Main thread, before anything else starts.
#pragma once

#include <string>

#include "desktop/Options.h"

namespace qv::desktop {

class StartChecks {
 public:
  // The first problem of the assets folder, or "": it must be a folder holding the sound
  // library's manifest, the language list and its word files, and the sprite atlas.
  static std::string assetsProblem(const std::filesystem::path& folder);

  // The first file asked for at quit (--screenshot, --dump-ui) whose folder is missing,
  // as a message, or "".
  static std::string outputProblem(const Options& options);

  // The folders of `options` (data, music, assets, pack) as absolute paths.
  static void makeAbsolute(Options& options);
};

}  // namespace qv::desktop
