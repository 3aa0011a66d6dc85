// An off-screen picture to draw into: an SDL software renderer on a surface of a given size.
// Needs no display, so headless runs (screenshots without a window) and tests use it.
// Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

struct SDL_Renderer;
struct SDL_Surface;

namespace qv::render {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

class OffscreenTarget {
 public:
  // Null (logged) when the surface or the renderer cannot be made.
  static std::unique_ptr<OffscreenTarget> create(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  int width() const;
  int height() const;

  // Runs the drawing SDL has queued, so the surface holds the finished picture.
  void flush();
  // The pixel at (x, y) after a flush; transparent black outside the picture.
  Rgba pixel(int x, int y);
  [[nodiscard]] bool savePng(const std::filesystem::path& file);
  SDL_Surface* surface() const { return surface_; }
  // The surface an off-screen target's renderer draws on; null for any other renderer. Lets a
  // Renderer made on `renderer()` alone draw onto the pixels directly.
  static SDL_Surface* surfaceOf(const SDL_Renderer* renderer);

 private:
  OffscreenTarget(SDL_Surface* surface, SDL_Renderer* renderer) : surface_(surface), renderer_(renderer) {}

  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

}  // namespace qv::render
