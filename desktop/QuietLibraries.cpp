#include "desktop/QuietLibraries.h"

#include <SDL.h>
#include <dlfcn.h>

namespace qv::desktop {
namespace {

// ALSA's error handler type: (file, line, function, error, format, ...).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silenceLibraryChatter() {
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);
  // SDL loads ALSA at run time, and so do we: no link-time dependency on libasound, and nothing
  // happens where it is not installed. The handle stays open so SDL's later load shares the
  // same library, and with it the handler set here.
  if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
    if (auto set = reinterpret_cast<AlsaSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
      set(&ignoreAlsaError);
    }
  }
}

}  // namespace qv::desktop
