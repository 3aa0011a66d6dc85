// The list of sprites of one atlas, as written in tools/atlas/art/*.atlas.json:
//   {"atlas": "main",
//    "sprites": [{"name": "rounded", "svg": "rounded.svg", "w": 64, "h": 64,
//                 "border": [24, 24, 24, 24], "replace": {"#FFFFFF": "#36E2C8"}}, ...]}
// "border" (slice borders: left, top, right, bottom) and "replace" (text substitutions made in
// the SVG before it is rasterised, so one drawing can serve several colours) are optional.
// Build-time tool code; single-threaded.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv::atlas {

struct SpriteSource {
  std::string name;
  std::string svg;  // file name relative to the manifest's folder
  int width = 0, height = 0;
  std::array<int, 4> border{0, 0, 0, 0};
  std::map<std::string, std::string> replace;
};

struct AtlasManifest {
  std::string atlas;  // output name, e.g. "main" or "FollowUs/FollowUs"
  std::filesystem::path folder;
  std::vector<SpriteSource> sprites;

  static std::optional<AtlasManifest> parse(const std::string& json, std::string& error);
  static std::optional<AtlasManifest> load(const std::filesystem::path& file, std::string& error);
};

}  // namespace qv::atlas
