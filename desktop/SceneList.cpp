#include "desktop/SceneList.h"

#include "scenes/ios/IosScene.h"

namespace qv::desktop {

void registerScenes(Runtime& runtime) {
  scenes::registerAppScenes(runtime);
}

std::string firstSceneName() { return "start"; }

}  // namespace qv::desktop
