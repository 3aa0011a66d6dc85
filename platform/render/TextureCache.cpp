/*
 * Maps names to ARGB8888 surfaces, loaded from disk on the first find or copied in by
 * registerSurface. Both routes go through make, which converts the pixels and assigns a fresh id;
 * textureOf uploads them when SDL needs a texture. The cache owns everything it stores, and
 * pointers from find last until that name is forgotten or replaced.
 */
#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/log/Log.h"
#include "platform/render/SourceId.h"

#include <string>

namespace qv::render {

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path assetsDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)) {}

TextureCache::~TextureCache() {
  for (auto& [name, t] : textures_) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.surface) SDL_FreeSurface(t.surface);
  }
}

// Tries the name as given before the assets folder, and exact names before ".png" ones. The error
// code overload makes an unreadable path count as absent instead of throwing.
std::filesystem::path TextureCache::locate(const std::string& name) const {
  std::error_code ec;
  const std::filesystem::path given(name);
  for (const auto& candidate :
       {given, assetsDir_ / given, std::filesystem::path(name + ".png"), assetsDir_ / (name + ".png")}) {
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

const CachedTexture* TextureCache::find(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second.surface ? &it->second : nullptr;

  CachedTexture entry;
  const auto path = locate(name);
  if (path.empty()) {
    log::warning("Texture \"" + name + "\" not found (looked beside the assets folder " +
                 assetsDir_.string() + ")");
  } else if (SDL_Surface* image = IMG_Load(path.string().c_str()); !image) {
    log::warning("Texture \"" + name + "\": cannot load " + path.string() + ": " + IMG_GetError());
  } else {
    entry = make(image);
    SDL_FreeSurface(image);
    if (!entry.surface) log::warning("Texture \"" + name + "\": " + SDL_GetError());
  }
  auto& stored = textures_.emplace(name, entry).first->second;
  return stored.surface ? &stored : nullptr;
}

CachedTexture TextureCache::make(SDL_Surface* image) const {
  CachedTexture t;
  t.surface = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!t.surface) return t;
  t.width = t.surface->w;
  t.height = t.surface->h;
  t.id = nextSourceId();
  return t;
}

SDL_Texture* TextureCache::textureOf(const CachedTexture& t) {
  // A failed upload is remembered in the entry, so drawing it each frame neither retries nor logs
  // again.
  if (t.texture || t.textureFailed || !t.surface) return t.texture;
  t.texture = SDL_CreateTextureFromSurface(renderer_, t.surface);
  if (!t.texture) {
    t.textureFailed = true;
    log::warning("Texture of " + std::to_string(t.width) + "x" + std::to_string(t.height) + " pixels: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  return t.texture;
}

bool TextureCache::registerSurface(const std::string& name, SDL_Surface* surface) {
  if (!surface) return false;
  // Converted before the old entry is dropped, so a failure leaves the previous texture in place.
  CachedTexture t = make(surface);
  if (!t.surface) {
    log::warning("Texture \"" + name + "\": " + SDL_GetError());
    return false;
  }
  forget(name);
  textures_[name] = t;
  // Replacing an existing name raises the counter by two, since forget counts as well; a new name
  // raises it by one. Compare generations for inequality, not for a step of one.
  ++generation_;
  return true;
}

void TextureCache::forget(const std::string& name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) return;
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  if (it->second.surface) SDL_FreeSurface(it->second.surface);
  textures_.erase(it);
  ++generation_;
}

}  // namespace qv::render
