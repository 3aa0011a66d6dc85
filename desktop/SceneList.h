// The scenes the executable knows, by name and build index.
#pragma once

#include <string>

#include "platform/engine/Runtime.h"

namespace qv::desktop {

void registerScenes(Runtime& runtime);
// The scene the app starts in.
std::string firstSceneName();

}  // namespace qv::desktop
