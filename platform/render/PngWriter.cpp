#include "platform/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/log/Log.h"

namespace qv::render {

bool PngWriter::save(SDL_Surface* surface, const std::filesystem::path& file) {
  if (!surface) return false;
  // The folder must be there: making one the user mistyped would hide the mistake (and, run
  // as root, litter the file system with it).
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec)) {
    log::error("Screenshot: cannot write " + file.string() + ": there is no folder " + file.parent_path().string());
    return false;
  }
  // PNG viewers treat the alpha channel as transparency; a screenshot is opaque, so it is
  // written from an RGB copy rather than from a surface whose alpha may be anything.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  const int rc = IMG_SavePNG(rgb ? rgb : surface, file.string().c_str());
  if (rgb) SDL_FreeSurface(rgb);
  if (rc != 0) {
    log::error("Screenshot: cannot write " + file.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

SDL_Surface* PngWriter::readRenderer(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) !=
      0) {
    log::error(std::string("Screenshot: cannot read the picture back: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

bool PngWriter::saveRenderer(SDL_Renderer* renderer, const std::filesystem::path& file) {
  SDL_Surface* surface = readRenderer(renderer);
  if (!surface) return false;
  const bool ok = save(surface, file);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace qv::render
