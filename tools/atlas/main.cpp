// quorvel_atlas: builds the sprite atlases from SVG drawings at build time.
//   quorvel_atlas --out DIR [--rsvg PROGRAM] MANIFEST.atlas.json...
// Writes DIR/<atlas>.png and DIR/<atlas>.json for each manifest. Exit code 1 on any error.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/atlas/AtlasBuilder.h"

int main(int argc, char** argv) {
  std::filesystem::path out;
  std::string rsvg = "rsvg-convert";
  std::vector<std::filesystem::path> manifests;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that comes last, without its value, fails the i + 1 test and ends in the unknown
    // option branch because it starts with a dash.
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--rsvg" && i + 1 < argc) {
      rsvg = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      manifests.emplace_back(arg);
    } else {
      std::fprintf(stderr, "quorvel_atlas: unknown option %s\n", arg.c_str());
      return 1;
    }
  }
  if (out.empty() || manifests.empty()) {
    std::fprintf(stderr, "usage: quorvel_atlas --out DIR [--rsvg PROGRAM] MANIFEST...\n");
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  std::error_code ec;
  // The work folder lies inside the output folder, so creating it creates the output folder too.
  const auto work = out / ".atlas-work";
  std::filesystem::create_directories(work, ec);
  qv::atlas::AtlasBuilder builder(qv::atlas::SvgRasterizer(rsvg), work);
  int failures = 0;
  for (const auto& file : manifests) {
    std::string error;
    auto manifest = qv::atlas::AtlasManifest::load(file, error);
    // A failed load leaves manifest empty and the short circuit then skips build, so the
    // dereference only happens on a loaded manifest. A failure is counted and the remaining
    // manifests are still tried.
    if (!manifest || !builder.build(*manifest, out, error)) {
      std::fprintf(stderr, "quorvel_atlas: %s: %s\n", file.string().c_str(), error.c_str());
      ++failures;
      continue;
    }
    std::printf("quorvel_atlas: %s: %zu sprites\n", manifest->atlas.c_str(), manifest->sprites.size());
  }
  // Errors from this cleanup land in ec and are ignored; only failed manifests decide the exit
  // code.
  std::filesystem::remove_all(work, ec);
  IMG_Quit();
  return failures == 0 ? 0 : 1;
}
