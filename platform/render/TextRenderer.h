// Turns labels into textures: white text (tinted when drawn) laid out in lines, aligned, with
// letter spacing, rendered at the window's scale so text stays sharp. Textures are cached by
// everything that changes their pixels and dropped after a few seconds without use. A label
// is kept as a surface; its SDL texture is made only when it is drawn through SDL (the
// software renderer's bakes read the surface). Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render/FontCache.h"
#include "platform/ui/DrawItem.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace qv::render {

struct LabelTexture {
  mutable SDL_Texture* texture = nullptr;  // made by TextRenderer::textureOf
  SDL_Surface* surface = nullptr;          // white, alpha = coverage
  uint64_t id = 0;                 // unique per rendered label
  int width = 0;                   // screen pixels
  int height = 0;
  int lines = 0;
};

class TextRenderer {
 public:
  static constexpr int kMaxTextureSide = 8192;
  static constexpr uint64_t kKeepFrames = 300;  // unused textures live this many frames

  TextRenderer(SDL_Renderer* renderer, FontCache& fonts);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // The texture of a label at `scale` screen pixels per virtual pixel; null for empty text or
  // when no font can be opened.
  const LabelTexture* get(const ui::DrawItem& label, float scale);
  // The label's SDL texture, made on first use; null when SDL cannot make it.
  SDL_Texture* textureOf(const LabelTexture& label);
  // Ends a frame: drops textures that were not used for kKeepFrames frames.
  void endFrame();
  size_t cachedCount() const { return cache_.size(); }

  // Lays out and rasterises into a new surface (white, alpha = coverage); for tests and for
  // callers that want pixels rather than a texture. Null when there is nothing to draw.
  SDL_Surface* renderSurface(const ui::DrawItem& label, float scale, int* lineCount = nullptr);

 private:
  struct Entry {
    LabelTexture label;
    uint64_t lastUsed = 0;
  };
  static std::string keyOf(const ui::DrawItem& label, float scale);

  SDL_Renderer* renderer_;
  FontCache* fonts_;
  std::unordered_map<std::string, Entry> cache_;
  uint64_t frame_ = 0;
};

}  // namespace qv::render
