// The loop engine's pad captions in the user's language: a caption taken from a clip name
// that is one of the groups' words ("BEAT", "BASS", ...) gets the localized label of the key
// "group." + the word, so it follows language changes like the other captions; any other
// caption (a sound pack's own clip names) stays as it is. Main thread.
#pragma once

#include <string>

namespace qv {
class Object;
}

namespace qv::app::wiring {

void localizePadCaption(qv::Object& label, const std::string& caption);

}  // namespace qv::app::wiring
