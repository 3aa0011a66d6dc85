// Checks a sound pack (a folder with presets.json at its top and its clips below) the way the
// app will use it, and lists every problem found: a missing folder or manifest, JSON that does
// not parse (with line and column), values of the wrong type or shape (seven groups, as many
// clips as pads), clips that are missing, cut short, undecodable or too long to decode within
// the limits, loops whose length does not fit their preset's bars at its tempo, and presets
// whose clips together pass the decode budget.
//
// Headers reads each clip's header and its last frames (fast enough for start-up); Decode
// decodes every clip (for pack authors, `--check-pack`). Clips are looked at on a few worker
// threads. Any thread; it logs nothing of its own (the caller decides what to show).
#pragma once

#include <filesystem>

#include "app/loops/PackReport.h"

namespace qv::app {

class PackCheck {
 public:
  enum class Depth { Headers, Decode };

  static PackReport run(const std::filesystem::path& folder, Depth depth);
};

}  // namespace qv::app
