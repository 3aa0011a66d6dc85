#include "desktop/DesktopShortcuts.h"

#include "desktop/Display.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"

namespace qv::desktop {

void DesktopShortcuts::take(Runtime& runtime, Display* display) {
  const Input& in = runtime.input();
  // The pads ignore a letter pressed with Control (KeyboardKeySet), so Q here plays nothing.
  if (in.keyDown(Key::Q) && in.keyDownWithControl(Key::Q) && !runtime.app().quitRequested()) {
    log::info("quitting on Ctrl+Q");
    runtime.app().quit();
  }
  if (in.keyDown(Key::F11) && display && display->windowed()) {
    const bool on = !display->fullscreen();
    if (display->setFullscreen(on)) {
      log::info(on ? "full screen" : "windowed");
      if (auto* settings = runtime.service<Settings>()) settings->setInt("fullscreen", on ? 1 : 0);
    }
  }
}

}  // namespace qv::desktop
