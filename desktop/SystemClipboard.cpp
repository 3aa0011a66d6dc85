/*
 * Connects the app's clipboard hook to SDL: the installed function hands over the text, and logs a
 * warning and returns false when SDL refuses it.
 */
#include "desktop/SystemClipboard.h"

#include <SDL.h>

#include <string>

#include "app/recording/RecordingShare.h"
#include "platform/log/Log.h"

namespace qv::desktop {
namespace {

bool setClipboard(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  log::warning(std::string("cannot put the path on the clipboard: ") + SDL_GetError());
  return false;
}

}  // namespace

void installSystemClipboard() { app::RecordingShare::clipboard = setClipboard; }

}  // namespace qv::desktop
