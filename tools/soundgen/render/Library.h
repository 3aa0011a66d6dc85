#pragma once
// Library: generates the whole built-in sound library into an assets folder:
// Audio/<Preset>/ (42 loops and 12 one-shots per preset), Audio/78Preset/ (the start folder),
// Audio/Demos/ (three arranged tracks), presets.json and Audio/levels.txt.
// Runs on the generator's main thread and fans clips out to worker threads.

#include <string>

namespace qv::soundgen {

struct LibraryOptions {
  std::string outDir;
  int threads = 1;
  bool verbose = false;
};

// Returns 0 on success; errors are printed to stderr.
int generateLibrary(const LibraryOptions& options);

}  // namespace qv::soundgen
