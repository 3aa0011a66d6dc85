// Textures for the interface's image widgets: image files loaded through SDL2_image (a path
// that is absolute, relative to the assets folder, or either of those with ".png" added) and
// textures registered by name from pixels the app made itself. A file that cannot be loaded is
// logged once and then reported missing without retrying. The pixels are kept as a surface and
// a texture of them is made only when one is drawn through SDL (the software renderer's bakes
// read the surface). Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace qv::render {

struct CachedTexture {
  SDL_Surface* surface = nullptr;  // ARGB8888
  uint64_t id = 0;                 // unique per loaded image
  int width = 0, height = 0;
  mutable SDL_Texture* texture = nullptr;  // made by TextureCache::textureOf
  mutable bool textureFailed = false;
};

class TextureCache {
 public:
  TextureCache(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture for a registered name or an image path; null when there is none.
  const CachedTexture* find(const std::string& name);
  // Its SDL texture, made on first use; null (logged once) when SDL cannot make it.
  SDL_Texture* textureOf(const CachedTexture& texture);
  // Registers (or replaces) a texture made from a copy of `surface`'s pixels. False on failure.
  [[nodiscard]] bool registerSurface(const std::string& name, SDL_Surface* surface);
  void forget(const std::string& name);
  // Counts registrations and removals: a name may show other pixels once this moved on.
  uint64_t generation() const { return generation_; }

 private:
  CachedTexture make(SDL_Surface* image) const;
  std::filesystem::path locate(const std::string& name) const;

  SDL_Renderer* renderer_;
  std::filesystem::path assetsDir_;
  std::map<std::string, CachedTexture> textures_;  // a null texture marks a failed load
  uint64_t generation_ = 0;
};

}  // namespace qv::render
