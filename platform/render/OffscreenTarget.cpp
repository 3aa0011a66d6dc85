/*
 * Pairs an SDL surface with a software renderer that draws on it, and reads the result back as
 * single pixels or a PNG. Creation enters the pair in a process-wide map and destruction removes
 * it, so code that holds only the renderer can find its surface. Both ways of reading flush first,
 * because SDL queues drawing commands.
 */
#include "platform/render/OffscreenTarget.h"

#include <SDL.h>

#include <map>

#include "platform/log/Log.h"
#include "platform/render/PngWriter.h"

namespace qv::render {
namespace {

// Live targets by renderer; main thread only, like the targets themselves.
std::map<const SDL_Renderer*, SDL_Surface*>& liveTargets() {
  static std::map<const SDL_Renderer*, SDL_Surface*> targets;
  return targets;
}

}  // namespace

SDL_Surface* OffscreenTarget::surfaceOf(const SDL_Renderer* renderer) {
  // Uses find, not operator[], so asking about a foreign renderer adds no empty entry.
  const auto it = liveTargets().find(renderer);
  return it == liveTargets().end() ? nullptr : it->second;
}

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height) {
  if (width <= 0 || height <= 0) {
    log::error("Off-screen picture: bad size " + std::to_string(width) + " x " + std::to_string(height));
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    log::error(std::string("Off-screen picture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    log::error(std::string("Off-screen picture: no software renderer: ") + SDL_GetError());
    // The renderer does not own the surface, so it has to be freed here by hand.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  liveTargets()[renderer] = surface;
  return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(surface, renderer));
}

OffscreenTarget::~OffscreenTarget() {
  // The entry goes first, since a later renderer could get the same address and be given a freed
  // surface. The renderer goes before the surface it draws on.
  liveTargets().erase(renderer_);
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

int OffscreenTarget::width() const { return surface_->w; }
int OffscreenTarget::height() const { return surface_->h; }

void OffscreenTarget::flush() { SDL_RenderFlush(renderer_); }

Rgba OffscreenTarget::pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
  flush();
  // Rows are stepped by pitch, in bytes, as a row may be padded beyond width * 4.
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
  const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
  // ARGB8888 keeps alpha in the top byte: 0xFF102030 gives r 0x10, g 0x20, b 0x30, a 0xFF.
  return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
          static_cast<uint8_t>(p >> 24)};
}

bool OffscreenTarget::savePng(const std::filesystem::path& file) {
  flush();
  return PngWriter::save(surface_, file);
}

}  // namespace qv::render
