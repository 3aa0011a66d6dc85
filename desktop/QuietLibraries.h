// --quiet for the libraries under the app: SDL's own log, and ALSA's error printer (which SDL's
// audio probe sets off on machines without a sound card). Called once at start, before SDL
// opens anything. Main thread.
#pragma once

namespace qv::desktop {

void silenceLibraryChatter();

}  // namespace qv::desktop
