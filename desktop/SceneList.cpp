/*
 * Hands the runtime the app scenes, then "kitdemo" under build index 2, and names the starting
 * scene.
 */
#include "desktop/SceneList.h"

#include "scenes/ios/IosScene.h"
#include "scenes/kitdemo/KitDemo.h"

namespace qv::desktop {

void registerScenes(Runtime& runtime) {
  scenes::registerAppScenes(runtime);
  runtime.registerScene("kitdemo", 2, scenes::buildKitDemo);
}

std::string firstSceneName() { return "start"; }

}  // namespace qv::desktop
