// quorvel_soundgen: renders the built-in sound library (presets, the start folder, demo
// tracks and presets.json) into an assets folder. Run by the build; the same bytes come out
// on every run, so the build can compare and cache them.

#include "tools/soundgen/render/Library.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
  CLI::App app{"Renders Quorvel's built-in sound library"};
  qv::soundgen::LibraryOptions options;
  options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  app.add_option("--out,out", options.outDir, "assets folder to write into")->required();
  app.add_option("--jobs,-j", options.threads, "worker threads (the output does not depend on it)")
      ->check(CLI::Range(1, 256));
  app.add_flag("--verbose,-v", options.verbose, "print one line per preset and the time taken");
  CLI11_PARSE(app, argc, argv);

  const auto start = std::chrono::steady_clock::now();
  const int rc = qv::soundgen::generateLibrary(options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (options.verbose || rc != 0) {
    std::printf("quorvel_soundgen: %s in %.1f s with %d threads -> %s\n", rc == 0 ? "done" : "FAILED",
                seconds, options.threads, options.outDir.c_str());
  }
  return rc;
}
