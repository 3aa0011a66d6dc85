#include "platform/render/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/log/Log.h"
#include "platform/render/KeyMap.h"
#include "platform/render/PngWriter.h"

namespace qv::render {
namespace {

// Whether an OpenGL renderer runs on Mesa's processor rasterisers rather than a GPU.
bool glIsEmulated(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::string(info.name).rfind("opengl", 0) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const std::string gl = reinterpret_cast<const char*>(name);
  return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
         gl.find("swrast") != std::string::npos;
}

// What the window manager's title bar and borders may take beside the usable area.
constexpr int kFrameRoomX = 16;
constexpr int kFrameRoomY = 64;

}  // namespace

void Window::fitInto(int& width, int& height, int roomWidth, int roomHeight) {
  if (width <= 0 || height <= 0 || roomWidth <= 0 || roomHeight <= 0) return;
  const double scale = std::min({1.0, static_cast<double>(roomWidth) / width, static_cast<double>(roomHeight) / height});
  if (scale >= 1.0) return;
  const int w = std::max(1, static_cast<int>(std::floor(width * scale)));
  const int h = std::max(1, static_cast<int>(std::floor(height * scale)));
  width = w;
  height = h;
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    return nullptr;
  };
  // SDL falls back to its invisible off-screen driver when no display server answers, which
  // would leave the app drawing into nothing. Unless a driver is asked for by name
  // (SDL_VIDEODRIVER), a window needs a display server.
  const auto envSet = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  const bool forced = envSet("SDL_VIDEODRIVER");
  if (!forced) {
    const bool x11 = envSet("DISPLAY"), wayland = envSet("WAYLAND_DISPLAY");
    if (!x11 && !wayland) return fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // Probing Wayland without a compositor prints to stderr; go straight to X then.
    if (!wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!forced && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no display (SDL found only its " + driver + " video driver)");
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  int width = options.width > 0 ? options.width : 540;
  int height = options.height > 0 ? options.height : 960;
  // SDL's invisible drivers (asked for by tests) report a made-up display; fit real ones only.
  const bool realDisplay = driver != "offscreen" && driver != "dummy";
  SDL_Rect usable{};
  if (options.fitToDisplay && realDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    fitInto(width, height, usable.w - kFrameRoomX, usable.h - kFrameRoomY);
  }
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) {
    const std::string why = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  // A window asked for below the minimum (a test's small window) keeps that size as its floor.
  if (options.minWidth > 0 && options.minHeight > 0)
    SDL_SetWindowMinimumSize(window, std::min(options.minWidth, width), std::min(options.minHeight, height));
  // SDL shows a software-drawn window surface through an OpenGL texture on X11 by default:
  // under an emulated OpenGL that is a whole-window upload and draw on every update, and the
  // damaged areas the software renderer presents would be blown up to the whole window again.
  // X's own shared-memory images put just those areas on the screen.
  if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Mesa's processor rasteriser (llvmpipe) hands every flush to one thread per core and waits
  // for them all; the window's frames are a few small damaged areas, where waking fifteen
  // threads costs more than it saves (playing six loops at 1920 x 1080: 17 % of a core with
  // 15 threads, 13 % with one). Read only by llvmpipe, when the renderer makes its GL context;
  // a value the user set stays.
  setenv("LP_NUM_THREADS", "1", 0);
  Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
  if (options.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, rendererFlags);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);  // whatever SDL has, software included
  if (renderer && options.avoidEmulatedGl && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && glIsEmulated(renderer)) {
    // Measured on 600 widgets at 540 x 960: 25 ms a frame through llvmpipe, 7 ms through
    // SDL's software renderer with baked sprites, present included.
    SDL_DestroyRenderer(renderer);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    log::info(
        "Window: OpenGL is emulated on the processor here; drawing with SDL's software renderer instead");
  }
  if (!renderer) {
    const std::string why = std::string("cannot make a renderer: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  // The window is a touch screen stand-in: no text editing unless the overlay asks for it.
  SDL_StopTextInput();
  auto opened = std::unique_ptr<Window>(new Window(window, renderer));
  // An accelerated renderer's back buffer does not keep the last picture; a texture of the
  // window's size does, so only what changed needs drawing.
  opened->canvas_ = WindowCanvas::create(window, renderer, options.showAreas);
  // The size to come back to when a window opened on the whole display leaves it.
  opened->windowedWidth_ = width;
  opened->windowedHeight_ = height;
  if (!options.icon.empty()) opened->setIcon(options.icon);
  return opened;
}

bool Window::setFullscreen(bool on) {
  if (on && !fullscreen()) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  // The desktop's own size: no video mode change, so leaving is instant and nothing flickers.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warning(std::string("Window: cannot ") + (on ? "enter" : "leave") + " full screen: " + SDL_GetError());
    return false;
  }
  // Without a window manager (or with one that leaves it to the program) nothing gives the
  // window its size back: ask for it.
  if (!on && windowedWidth_ > 0 && windowedHeight_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  return true;
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::setIcon(const std::filesystem::path& png) {
  SDL_Surface* icon = IMG_Load(png.c_str());
  if (!icon) {
    log::warning("Window: no window icon: cannot read " + png.string() + ": " + IMG_GetError());
    return false;
  }
  // SDL copies the pixels into the window manager's property.
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
  return true;
}

Window::~Window() {
  canvas_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The renderer's output is the picture texture while there is one, which lags behind a resize
// until the canvas is fitted again: the window's own pixel size is asked then.
int Window::width() const {
  int w = 0, h = 0;
  if (canvas_) {
    canvas_->pixelSize(w, h);
  } else {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  if (canvas_) {
    canvas_->pixelSize(w, h);
  } else {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  return h;
}

std::string Window::rendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
  return info.name;
}

PollResult Window::pollEvents(Input& input, bool& quit) {
  PollResult result;
  if (!sizeReported_) {
    input.setScreenSize(width(), height());
    sizeReported_ = true;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event, input, quit, result);
  return result;
}

void Window::releaseAll(Input& input) {
  if (pointerDown_) {
    input.pushPointer({PointerEvent::Kind::Up, {lastX_, lastY_}});
    pointerDown_ = false;
  }
  for (int k : keysDown_) input.cancelKey(static_cast<Key>(k));
  keysDown_.clear();
}

void Window::handleEvent(const SDL_Event& event, Input& input, bool& quit, PollResult& result) {
  if (event.type == SDL_QUIT) {
    quit = true;
    return;
  }
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        quit = true;
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
        // The renderer's output size is what the picture is drawn at; with high-DPI windows it
        // differs from the window's own size, and pointer positions are scaled to match below.
        if (canvas_ && !canvas_->fit()) canvas_.reset();
        input.setScreenSize(width(), height());
        result.resized = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        releaseAll(input);
        result.focusLost = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        result.focusGained = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        result.exposed = true;
        break;
      default:
        break;
    }
  }
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_DROPFILE:
      result.input = true;
      break;
    default:
      break;
  }
  if (listener_ && listener_->onSdlEvent(event)) return;

  // Mouse positions come in window points; the picture may have more pixels than that.
  float sx = 1, sy = 1;
  if (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(width()) / static_cast<float>(ww);
      sy = static_cast<float>(height()) / static_cast<float>(wh);
    }
  }
  if (event.type == SDL_DROPFILE) {
    // SDL gives no place with a drop: the pointer is over the window where the file was let go.
    if (event.drop.file) {
      int mx = 0, my = 0, ww = 0, wh = 0;
      SDL_GetMouseState(&mx, &my);
      SDL_GetWindowSize(window_, &ww, &wh);
      const float dx = ww > 0 ? static_cast<float>(width()) / static_cast<float>(ww) : 1.f;
      const float dy = wh > 0 ? static_cast<float>(height()) / static_cast<float>(wh) : 1.f;
      input.pushDrop({{static_cast<float>(mx) * dx, static_cast<float>(my) * dy}, event.drop.file});
      SDL_free(event.drop.file);
    }
    return;
  }
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && !pointerDown_) {
        lastX_ = static_cast<float>(event.button.x) * sx;
        lastY_ = static_cast<float>(event.button.y) * sy;
        pointerDown_ = true;
        input.pushPointer({PointerEvent::Kind::Down, {lastX_, lastY_}});
      }
      break;
    case SDL_MOUSEMOTION:
      lastX_ = static_cast<float>(event.motion.x) * sx;
      lastY_ = static_cast<float>(event.motion.y) * sy;
      input.pushPointer({PointerEvent::Kind::Move, {lastX_, lastY_}});
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && pointerDown_) {
        lastX_ = static_cast<float>(event.button.x) * sx;
        lastY_ = static_cast<float>(event.button.y) * sy;
        pointerDown_ = false;
        input.pushPointer({PointerEvent::Kind::Up, {lastX_, lastY_}});
      }
      break;
    case SDL_MOUSEWHEEL: {
      // Some systems report the wheel flipped ("natural" scrolling); up is always positive here.
      float notches = event.wheel.preciseY;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches != 0) input.pushPointer({PointerEvent::Kind::Wheel, {lastX_, lastY_}, notches});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) break;
      const auto key = KeyMap::fromSdl(event.key.keysym.sym);
      if (!key) break;
      const bool down = event.type == SDL_KEYDOWN;
      if (down) {
        keysDown_.insert(static_cast<int>(*key));
      } else {
        keysDown_.erase(static_cast<int>(*key));
      }
      input.pushKey(*key, down);
      break;
    }
    default:
      break;
  }
}

void Window::present() {
  ++wholePresents_;
  if (canvas_) {
    canvas_->present();
  } else {
    SDL_RenderPresent(renderer_);
  }
}

void Window::present(const std::vector<PixelRect>& areas) {
  if (canvas_) {
    if (!canvas_->showsAreas() || areas.empty()) {
      present();
      return;
    }
    ++partialPresents_;
    canvas_->present(areas);
    return;
  }
  SDL_RendererInfo info{};
  const bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (!software || areas.empty()) {
    present();
    return;
  }
  // The software renderer's present copies the whole window surface to the screen; the areas
  // alone are enough once what it queued has been drawn.
  SDL_RenderFlush(renderer_);
  std::vector<SDL_Rect> rects;
  rects.reserve(areas.size());
  for (const PixelRect& a : areas) rects.push_back({a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0});
  if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) {
    present();
    return;
  }
  ++partialPresents_;
}

bool Window::saveScreenshot(const std::filesystem::path& file) {
  return PngWriter::saveRenderer(renderer_, file);
}

}  // namespace qv::render
