#include "desktop/SceneList.h"

namespace qv::desktop {

void registerScenes(Runtime& runtime) {
  // An empty scene, for runs of the bare engine.
  runtime.registerScene("empty", 99, [](Runtime& rt) { rt.createObject("Main Camera"); });
}

std::string firstSceneName() { return "empty"; }

}  // namespace qv::desktop
