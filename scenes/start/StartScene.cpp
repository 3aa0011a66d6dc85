#include "scenes/start/StartScene.h"

#include "app/shell/BackButton.h"
#include "app/startup/DontDestroyStart.h"
#include "app/startup/ScreensScript.h"
#include "app/startup/UndestroyableLight.h"
#include "app/wiring/Wiring.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::scenes {

void buildStart(qv::Runtime& rt) {
  qv::Runtime::BuildScope scope(rt);
  app::wiring::installWiring();
  rt.createObject("Starter")->addComponent<DontDestroyStart>();
  rt.createObject("Screens")->addComponent<ScreensScript>();
  rt.createObject("Directional Light")->addComponent<UndestroyableLight>();
  // The back key works here too: before the main scene has made its stack, back quits.
  rt.createObject("BackButton")->addComponent<BackButton>();
}

}  // namespace qv::scenes
