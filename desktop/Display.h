// What the app shows: a window with the interface drawn into it, or, headless, an off-screen
// picture of the window size made only for --screenshot. Main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "desktop/Options.h"
#include "platform/engine/Runtime.h"
#include "platform/resources/Resources.h"

namespace qv::desktop {

class Display {
 public:
  // A window unless --headless (or no display can be opened: one log line, then headless), at
  // --window's size, or else the largest portrait size up to 540 x 960 that fits the display
  // (or covering the display when it was left full screen, the stored "fullscreen", and no
  // --window was given);
  // headless gives an off-screen display only when a screenshot is asked for, else nullptr.
  static std::unique_ptr<Display> open(const Options& options, Runtime& runtime, const Resources& resources);
  virtual ~Display() = default;

  // Window events into the runtime's input; false when the window was closed.
  virtual bool pollEvents() = 0;
  // Draws this frame; true when a new picture was shown or one is held back for the next frame
  // (false: nothing had changed, the loop may sleep).
  virtual bool present() = 0;
  // Sleeps until a window event comes in or `seconds` pass, checking `wake` every few
  // milliseconds (input that does not come through the window, such as MIDI). The event stays
  // queued for pollEvents.
  virtual void waitForEvent(double seconds, const std::function<bool()>& wake) = 0;
  // Pictures shown so far, and those shown after the first second of the run.
  int presents() const { return presents_; }
  int presentsAfterFirstSecond() const { return presentsLater_; }

  virtual bool saveScreenshot(const std::filesystem::path& file) = 0;
  // A real window (not an off-screen picture of a headless run).
  virtual bool windowed() const = 0;
  // Whether the window covers the whole display; switching is refused (false) headless.
  virtual bool fullscreen() const = 0;
  virtual bool setFullscreen(bool on) = 0;

  // The window icon beside the assets: the app's logo, made from its art at build time.
  static std::filesystem::path iconIn(const std::filesystem::path& assets);

 protected:
  void countPresent(double time) {
    ++presents_;
    if (time > 1.0) ++presentsLater_;
  }

 private:
  int presents_ = 0;
  int presentsLater_ = 0;
};

}  // namespace qv::desktop
