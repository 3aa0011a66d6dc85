// The layer rule of the code, read from the include lines of the tree: desktop/ -> scenes/ ->
// app/ -> platform/. platform/ includes nothing above it; an app subsystem includes no other
// subsystem (app/wiring, above them all, is where their calls meet); scenes/ never include
// desktop/; and the platform folders include each other without a cycle. A test reads the
// real tree with it, and small planted trees show that it fails on each kind of break.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv::layers {

// Every break of the rule under `root` (a source tree with the folders above), one line each:
// the file, its line number, and what it includes against which rule. Empty when the tree keeps
// the rule.
std::vector<std::string> layerViolations(const std::filesystem::path& root);

}  // namespace qv::layers
