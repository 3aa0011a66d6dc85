// The sprite atlases a renderer has loaded, by name: "" and "main" are the app's main atlas,
// any other name ("FollowUs/FollowUs") is the file <assets>/atlas/<name>.json with its image.
// Loaded on first use; an atlas that cannot be loaded is logged once and then drawn as plain
// rectangles by the renderer. The pixels are kept as a surface; a texture of them is made only
// when something is drawn through SDL (the software renderer's bakes read the surface, and a
// texture there would be a second copy of the whole image). Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/render/AtlasIndex.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace qv::render {

struct LoadedAtlas {
  AtlasIndex index;
  SDL_Surface* surface = nullptr;  // ARGB8888
  uint64_t id = 0;                 // unique per loaded image
  mutable SDL_Texture* texture = nullptr;  // made by AtlasTextures::textureOf
  mutable bool textureFailed = false;
};

class AtlasTextures {
 public:
  AtlasTextures(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  ~AtlasTextures();
  AtlasTextures(const AtlasTextures&) = delete;
  AtlasTextures& operator=(const AtlasTextures&) = delete;

  // The atlas, loading it on first use; null when it cannot be loaded.
  const LoadedAtlas* find(const std::string& name);
  // The atlas's texture, made on first use; null (logged once) when SDL cannot make it.
  SDL_Texture* textureOf(const LoadedAtlas& atlas);
  std::filesystem::path fileOf(const std::string& name) const;

 private:
  SDL_Renderer* renderer_;
  std::filesystem::path assetsDir_;
  std::map<std::string, std::unique_ptr<LoadedAtlas>> atlases_;  // null = failed, not retried
};

}  // namespace qv::render
