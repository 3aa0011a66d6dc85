// The desktop window: an SDL2 window with an SDL_Renderer, and the translation of SDL's events
// into the engine's raw input. The mouse is one touch (left button: Down, Move, Up in window
// pixels; motion without the button is reported as Move too, for hover), keys go through
// KeyMap (auto-repeat is ignored), a resize sets the input's screen size, closing the window
// asks to quit, and focus changes are reported so the caller can pause the app. When focus is
// lost, a held touch and held keys are released so nothing stays stuck down.
//
// open() returns null, with the reason, when no display can be opened; the app then runs
// headless. Unless told otherwise the window is made smaller, keeping its shape, until it fits
// the usable area of the display it opens on (a 540 x 960 window is taller than a laptop's
// 768-pixel screen). SDL_RENDER_DRIVER=software selects SDL's software renderer (reference pictures);
// without it, an OpenGL that is only emulated on the processor is replaced by the software
// renderer too (see WindowOptions). An accelerated renderer's picture is kept from one frame to
// the next (WindowCanvas), so both renderers can redraw and show only what changed.
// Main thread.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/render/DamageTracker.h"
#include "platform/render/WindowCanvas.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace qv::render {

struct WindowOptions {
  std::string title = "Quorvel";
  int width = 540;
  int height = 960;
  bool resizable = true;
  // The smallest size the window can be dragged to (the interface stays usable down to it).
  int minWidth = 480;
  int minHeight = 480;
  // Shrink width x height, keeping their ratio, to fit the display's usable area (less room
  // for the window manager's frame); false opens at exactly the size given.
  bool fitToDisplay = true;
  bool hidden = false;  // for tests that need a renderer but no picture on screen
  bool vsync = false;
  // OpenGL emulated on the processor (Mesa's llvmpipe, as under Xvfb) is slower than SDL's
  // software renderer with baked sprites; use the latter unless SDL_RENDER_DRIVER names one.
  bool avoidEmulatedGl = true;
  // An accelerated renderer shows only the damaged areas where its GL can (see WindowCanvas);
  // false keeps the picture in a texture and swaps the whole window, as a GL without that does.
  bool showAreas = true;
  // Opens covering the whole display (the desktop's own size, no mode change).
  bool fullscreen = false;
  // The picture (PNG) the window manager shows for the window (task bar, switcher); none
  // when empty. One that cannot be read is logged and the window opens without it.
  std::filesystem::path icon;
};

// Sees every SDL event before the window translates it; returns true to keep it from the
// interface (the overlay does this while the pointer is over one of its panels).
class WindowEventListener {
 public:
  virtual ~WindowEventListener() = default;
  virtual bool onSdlEvent(const SDL_Event& event) = 0;
};

struct PollResult {
  bool focusLost = false;
  bool focusGained = false;
  bool resized = false;
  bool exposed = false;  // the window system lost part of the picture and shows it again
  bool input = false;    // the pointer, a key, the wheel or a dropped file came in
};

class Window {
 public:
  static std::unique_ptr<Window> open(const WindowOptions& options = {}, std::string* error = nullptr);
  // The largest size of the ratio width : height, no larger than width x height, that fits in
  // room x roomHeight (each side at least 1).
  static void fitInto(int& width, int& height, int roomWidth, int roomHeight);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drains SDL's queue into `input`; sets `quit` when the window is closed.
  PollResult pollEvents(Input& input, bool& quit);
  // Translates one event (pollEvents calls this; tests feed events directly).
  void handleEvent(const SDL_Event& event, Input& input, bool& quit, PollResult& result);
  void setEventListener(WindowEventListener* listener) { listener_ = listener; }

  void present();
  // Shows only these areas of what was drawn (output pixels) where the window can: SDL's
  // software renderer (its window surface), or a GL that shows part of its back buffer (see
  // WindowCanvas); anything else presents the whole picture.
  void present(const std::vector<PixelRect>& areas);
  // Presents so far: of the whole picture, and of areas only.
  int wholePresents() const { return wholePresents_; }
  int partialPresents() const { return partialPresents_; }
  // Whether what an accelerated renderer draws stays from one frame to the next (WindowCanvas),
  // so a Renderer on it may draw only the changes (Renderer::setPictureKept). The software
  // renderer's surface keeps its pixels regardless.
  bool keepsPicture() const { return canvas_ != nullptr; }
  // What has been drawn since the last present, as PNG. Call after drawing, before present().
  [[nodiscard]] bool saveScreenshot(const std::filesystem::path& file);

  int width() const;
  int height() const;
  std::string rendererName() const;
  // Covering the whole display, or back to the window it was; false when SDL refused (logged).
  bool setFullscreen(bool on);
  bool fullscreen() const;
  // The icon the window manager shows; false (logged) when the file cannot be read.
  bool setIcon(const std::filesystem::path& png);
  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  Window(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
  void releaseAll(Input& input);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<WindowCanvas> canvas_;
  int wholePresents_ = 0, partialPresents_ = 0;
  WindowEventListener* listener_ = nullptr;
  bool sizeReported_ = false;
  bool pointerDown_ = false;
  float lastX_ = 0, lastY_ = 0;
  std::set<int> keysDown_;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // the size before full screen
};

}  // namespace qv::render
