// Saving pictures as PNG through SDL2_image: a surface, or whatever an SDL_Renderer has drawn
// so far (read back with SDL_RenderReadPixels, so call it before presenting). Failures are
// logged and reported as false; a missing folder is one of them (none is made). Main thread.
#pragma once

#include <filesystem>

struct SDL_Renderer;
struct SDL_Surface;

namespace qv::render {

class PngWriter {
 public:
  [[nodiscard]] static bool save(SDL_Surface* surface, const std::filesystem::path& file);
  // A new ARGB8888 surface with the renderer's current output; null on failure. Caller frees.
  static SDL_Surface* readRenderer(SDL_Renderer* renderer);
  [[nodiscard]] static bool saveRenderer(SDL_Renderer* renderer, const std::filesystem::path& file);
};

}  // namespace qv::render
