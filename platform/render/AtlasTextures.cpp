/*
 * Turns an atlas name into a parsed table with decoded pixels in find(), and those pixels into an
 * SDL texture in textureOf(). Both steps remember failure as well as success, so a broken atlas
 * costs one attempt. Surfaces and textures stay alive until the destructor.
 */
#include "platform/render/AtlasTextures.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/log/Log.h"
#include "platform/render/SourceId.h"

namespace qv::render {

AtlasTextures::AtlasTextures(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)) {}

AtlasTextures::~AtlasTextures() {
  // Must run before the renderer is destroyed, since SDL_DestroyRenderer frees its textures too.
  // Failed atlases are null entries.
  for (auto& [name, atlas] : atlases_) {
    if (atlas && atlas->texture) SDL_DestroyTexture(atlas->texture);
    if (atlas && atlas->surface) SDL_FreeSurface(atlas->surface);
  }
}

std::filesystem::path AtlasTextures::fileOf(const std::string& name) const {
  const std::string stem = name.empty() ? std::string("main") : name;
  return assetsDir_ / "atlas" / (stem + ".json");
}

const LoadedAtlas* AtlasTextures::find(const std::string& name) {
  // "" and "main" share one key, so the main image is loaded once.
  const std::string key = name.empty() ? std::string("main") : name;
  auto it = atlases_.find(key);
  if (it != atlases_.end()) return it->second.get();

  const auto file = fileOf(key);
  std::string error;
  auto index = AtlasIndex::load(file, error);
  std::unique_ptr<LoadedAtlas> loaded;
  if (!index) {
    log::error("Atlas \"" + key + "\": " + error + "; its sprites are drawn as plain rectangles");
  } else if (SDL_Surface* image = IMG_Load(index->imagePath().string().c_str()); !image) {
    log::error("Atlas \"" + key + "\": cannot load " + index->imagePath().string() + ": " + IMG_GetError() +
               "; its sprites are drawn as plain rectangles");
  } else {
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    // The converted surface is a separate copy, so the decoded one goes whether or not the
    // conversion worked.
    SDL_FreeSurface(image);
    if (!pixels) {
      log::error("Atlas \"" + key + "\": cannot convert its image: " + SDL_GetError() +
                 "; its sprites are drawn as plain rectangles");
    } else {
      loaded = std::make_unique<LoadedAtlas>(LoadedAtlas{std::move(*index), pixels, nextSourceId()});
    }
  }
  // A null result is stored too. The returned pointer stays valid as the map grows, because
  // entries are never replaced or erased.
  return atlases_.emplace(key, std::move(loaded)).first->second.get();
}

SDL_Texture* AtlasTextures::textureOf(const LoadedAtlas& atlas) {
  // textureFailed tells "tried and failed" from "not made yet"; both have a null texture.
  if (atlas.texture || atlas.textureFailed) return atlas.texture;
  atlas.texture = SDL_CreateTextureFromSurface(renderer_, atlas.surface);
  if (!atlas.texture) {
    atlas.textureFailed = true;
    log::error("Atlas image " + atlas.index.imagePath().string() + ": cannot make a texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(atlas.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(atlas.texture, SDL_ScaleModeLinear);
  return atlas.texture;
}

}  // namespace qv::render
