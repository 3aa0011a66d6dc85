// The picture of a window whose renderer draws on the GPU side (SDL's OpenGL renderer), kept
// from one frame to the next so the renderer can redraw only the areas that changed. Where the
// GL can show part of its back buffer (GLX_MESA_copy_sub_buffer, which Mesa's processor
// rasterisers have), the back buffer is the picture: it is never swapped, and a present shows
// only the areas asked for (the whole window for a whole frame). Elsewhere the picture is a
// texture the window's size that stays the renderer's target; presenting copies it onto the
// back buffer and swaps the whole window.
//
// Not made for SDL's software renderer, whose window surface already keeps its pixels.
// Main thread (the thread that owns the renderer).
#pragma once

#include <memory>
#include <vector>

#include "platform/render/DamageTracker.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace qv::render {

class WindowCanvas {
 public:
  // Null when the picture cannot be kept: no copy of parts of the back buffer, and no texture
  // to draw into (the caller then draws on the window directly, whole frames only). With a
  // texture, it is the renderer's target.
  // `showAreas` false takes the texture even where the GL could show parts of its back buffer.
  static std::unique_ptr<WindowCanvas> create(SDL_Window* window, SDL_Renderer* renderer, bool showAreas = true);
  ~WindowCanvas();
  WindowCanvas(const WindowCanvas&) = delete;
  WindowCanvas& operator=(const WindowCanvas&) = delete;

  // Follows the window's pixel size (after a resize); a new texture or back buffer starts
  // empty, so the caller draws a whole frame next. False (logged) when the texture cannot be
  // made: the renderer then draws on the window itself.
  bool fit();
  // The window's size in pixels (what the picture is drawn at).
  void pixelSize(int& width, int& height) const;

  // Shows the whole picture.
  void present();
  // Shows these areas of the picture (output pixels); the whole picture where the GL cannot
  // show part of its back buffer. The picture stays for the next frame either way.
  void present(const std::vector<PixelRect>& areas);
  bool showsAreas() const { return copySubBuffer_ != nullptr; }

  // The areas as they go to the window: each showing costs a flush and a round to the X server
  // beside its pixels, so areas whose joint box adds little (a column of pads) go as one.
  static std::vector<PixelRect> joinForShowing(std::vector<PixelRect> areas);

 private:
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
  WindowCanvas(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
  void findCopySubBuffer();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  CopySubBuffer copySubBuffer_ = nullptr;
  void* display_ = nullptr;     // the X connection, for copySubBuffer_
  unsigned long drawable_ = 0;  // the X window
};

}  // namespace qv::render
