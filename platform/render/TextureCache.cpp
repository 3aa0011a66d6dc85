#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/log/Log.h"

namespace qv::render {

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)) {}

TextureCache::~TextureCache() {
  for (auto& [name, t] : textures_) {
    if (t.texture) SDL_DestroyTexture(t.texture);
  }
}

std::filesystem::path TextureCache::locate(const std::string& name) const {
  std::error_code ec;
  const std::filesystem::path given(name);
  for (const auto& candidate : {given, assetsDir_ / given, std::filesystem::path(name + ".png"),
                                assetsDir_ / (name + ".png")}) {
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

const CachedTexture* TextureCache::find(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second.texture ? &it->second : nullptr;

  CachedTexture entry;
  const auto path = locate(name);
  if (path.empty()) {
    log::warning("Texture \"" + name + "\" not found (looked beside the assets folder " + assetsDir_.string() + ")");
  } else if (SDL_Surface* image = IMG_Load(path.string().c_str()); !image) {
    log::warning("Texture \"" + name + "\": cannot load " + path.string() + ": " + IMG_GetError());
  } else {
    entry.texture = SDL_CreateTextureFromSurface(renderer_, image);
    entry.width = image->w;
    entry.height = image->h;
    SDL_FreeSurface(image);
    if (entry.texture) {
      SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    } else {
      log::warning("Texture \"" + name + "\": " + SDL_GetError());
    }
  }
  auto& stored = textures_.emplace(name, entry).first->second;
  return stored.texture ? &stored : nullptr;
}

bool TextureCache::registerSurface(const std::string& name, SDL_Surface* surface) {
  if (!surface) return false;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!texture) {
    log::warning("Texture \"" + name + "\": " + SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  forget(name);
  textures_[name] = CachedTexture{texture, surface->w, surface->h};
  return true;
}

void TextureCache::forget(const std::string& name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) return;
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  textures_.erase(it);
}

}  // namespace qv::render
