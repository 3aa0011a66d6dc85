// Builds one atlas from its manifest: rasterises every sprite, packs them, bleeds colour into
// fully transparent pixels and extrudes each sprite's edge into its padding (both keep
// linear filtering from pulling dark or foreign colour into edges), then writes
// <out>/<atlas>.png and <out>/<atlas>.json in the format platform/render/AtlasIndex reads.
// Build-time tool code; single-threaded.
#pragma once

#include <filesystem>
#include <string>

#include "tools/atlas/AtlasManifest.h"
#include "tools/atlas/SvgRasterizer.h"

struct SDL_Surface;

namespace qv::atlas {

class AtlasBuilder {
 public:
  static constexpr int kPadding = 2;
  static constexpr int kBleedPasses = 4;

  AtlasBuilder(SvgRasterizer rasterizer, std::filesystem::path workDir)
      : rasterizer_(std::move(rasterizer)), workDir_(std::move(workDir)) {}

  bool build(const AtlasManifest& manifest, const std::filesystem::path& outDir, std::string& error);

  // Exposed for tests: fills RGB of fully transparent pixels from their opaque neighbours.
  static void bleed(SDL_Surface* rgba, int passes);
  // Copies the border pixels of the rectangle (x, y, w, h) outward by `padding` pixels.
  static void extrude(SDL_Surface* rgba, int x, int y, int w, int h, int padding);

 private:
  SDL_Surface* rasterizeSprite(const AtlasManifest& manifest, const SpriteSource& sprite, std::string& error);

  SvgRasterizer rasterizer_;
  std::filesystem::path workDir_;
};

}  // namespace qv::atlas
