// The sprite atlases a renderer has loaded, by name: "" and "main" are the app's main atlas,
// any other name ("FollowUs/FollowUs") is the file <assets>/atlas/<name>.json with its image.
// Loaded on first use; an atlas that cannot be loaded is logged once and then drawn as plain
// rectangles by the renderer. Main thread.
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
  SDL_Texture* texture = nullptr;
  SDL_Surface* surface = nullptr;  // the same pixels, ARGB8888, for software baking
  uint64_t id = 0;                 // unique per loaded image
};

class AtlasTextures {
 public:
  AtlasTextures(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  ~AtlasTextures();
  AtlasTextures(const AtlasTextures&) = delete;
  AtlasTextures& operator=(const AtlasTextures&) = delete;

  // The atlas, loading it on first use; null when it cannot be loaded.
  const LoadedAtlas* find(const std::string& name);
  std::filesystem::path fileOf(const std::string& name) const;

 private:
  SDL_Renderer* renderer_;
  std::filesystem::path assetsDir_;
  std::map<std::string, std::unique_ptr<LoadedAtlas>> atlases_;  // null = failed, not retried
};

}  // namespace qv::render
