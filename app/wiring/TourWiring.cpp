#include "app/wiring/TourWiring.h"

#include "app/effects/FXButton.h"
#include "app/effects/FXMaster.h"
#include "app/loops/Collaborators.h"
#include "app/shell/tutorialDJ.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::app::wiring {
namespace {

void closeViews(qv::Runtime& runtime) {
  // The tour points at the pads first, so nothing may stay open over them.
  collab::closeToolPanels(runtime);
  if (FXButton::stateFX) {
    qv::Object* view = runtime.find("FXbtnsprt");
    if (auto* button = view ? view->getComponent<FXButton>() : nullptr) button->ChangeStateToFalse();
  }
  // The one-shots and the group sliders cover the pads too.
  FXMaster::closeViews(runtime);
}

}  // namespace

void installTourWiring() { tutorialDJ::closeViews = closeViews; }

}  // namespace qv::app::wiring
