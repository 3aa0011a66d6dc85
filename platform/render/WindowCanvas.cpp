#include "platform/render/WindowCanvas.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/log/Log.h"

namespace qv::render {

std::unique_ptr<WindowCanvas> WindowCanvas::create(SDL_Window* window, SDL_Renderer* renderer, bool showAreas) {
  SDL_RendererInfo info{};
  if (!window || !renderer || SDL_GetRendererInfo(renderer, &info) != 0) return nullptr;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) return nullptr;
  auto canvas = std::unique_ptr<WindowCanvas>(new WindowCanvas(window, renderer));
  // Where the GL shows parts of its back buffer, the back buffer itself is the picture: it is
  // never swapped, so it keeps its pixels, and nothing needs copying out of a texture.
  if (showAreas) canvas->findCopySubBuffer();
  if (!canvas->fit()) return nullptr;
  return canvas;
}

WindowCanvas::~WindowCanvas() {
  if (!texture_) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(texture_);
}

void WindowCanvas::pixelSize(int& width, int& height) const {
  width = height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
}

bool WindowCanvas::fit() {
  int w = 0, h = 0;
  pixelSize(w, h);
  if (copySubBuffer_) {
    // A resize gives the window a new back buffer; the caller draws it whole.
    width_ = w;
    height_ = h;
    return true;
  }
  if (w <= 0 || h <= 0) return texture_ != nullptr;
  if (texture_ && w == width_ && h == height_) return true;
  SDL_SetRenderTarget(renderer_, nullptr);
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (texture_ && SDL_SetRenderTarget(renderer_, texture_) != 0) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (!texture_) {
    log::warning(std::string("Window: no picture texture (") + SDL_GetError() +
                 "): every frame is drawn whole onto the window");
    width_ = height_ = 0;
    return false;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  // Drawn 1:1 onto the window: nearest sampling keeps every pixel as it is.
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  width_ = w;
  height_ = h;
  return true;
}

void WindowCanvas::findCopySubBuffer() {
  // Only SDL's desktop OpenGL renderer on X draws through GLX; GLES goes through EGL.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name || std::strcmp(info.name, "opengl") != 0) return;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window_, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
  // glXGetProcAddress hands out an entry point for any name: the extension string decides.
  using QueryExtensions = const char* (*)(Display*, int);
  auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  const char* extensions = query ? query(wm.info.x11.display, XDefaultScreen(wm.info.x11.display)) : nullptr;
  if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) {
    log::debug("Window: the GL shows only whole pictures (no GLX_MESA_copy_sub_buffer)");
    return;
  }
  copySubBuffer_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  display_ = wm.info.x11.display;
  drawable_ = wm.info.x11.window;
  if (copySubBuffer_) log::debug("Window: partial frames show only their areas (GLX_MESA_copy_sub_buffer)");
}

void WindowCanvas::present() {
  if (copySubBuffer_) {
    present({PixelRect{0, 0, width_, height_}});
    return;
  }
  if (!texture_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  SDL_SetRenderTarget(renderer_, texture_);
}

std::vector<PixelRect> WindowCanvas::joinForShowing(std::vector<PixelRect> areas) {
  // Measured playing six loops at 1920 x 1080: one showing of a box around all seven areas of a
  // frame cost less than the seven, though it held twenty times their pixels. Two areas are
  // joined while their box is at most a quarter larger than the two together.
  bool joined = true;
  while (joined && areas.size() > 1) {
    joined = false;
    for (size_t i = 0; i < areas.size() && !joined; ++i) {
      for (size_t j = i + 1; j < areas.size(); ++j) {
        const PixelRect box = areas[i].unite(areas[j]);
        if (box.area() * 4 <= (areas[i].area() + areas[j].area()) * 5) {
          areas[i] = box;
          areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
          break;
        }
      }
    }
  }
  return areas;
}

void WindowCanvas::present(const std::vector<PixelRect>& areas) {
  if (!copySubBuffer_ || areas.empty()) {
    present();
    return;
  }
  // What SDL has queued is drawn first; then only the areas go to the window, and the back
  // buffer keeps the whole picture for the next frame.
  SDL_RenderFlush(renderer_);
  for (const PixelRect& a : joinForShowing(areas)) {
    const PixelRect r = a.intersect({0, 0, width_, height_});
    if (r.empty()) continue;
    // GL counts rows from the bottom.
    copySubBuffer_(display_, drawable_, r.x0, height_ - r.y1, r.x1 - r.x0, r.y1 - r.y0);
  }
}

}  // namespace qv::render
