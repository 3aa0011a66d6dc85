/*
 * Fills the hooks through which the loop engine and the mixer reach other subsystems, then runs
 * the remaining installers. The two local functions do nothing at install time; they look up the
 * current state when a hook is called.
 */
#include "app/wiring/Wiring.h"

#include "app/wiring/ProgressWiring.h"
#include "app/wiring/TourWiring.h"
#include "app/wiring/RecordingWiring.h"

#include <array>

#include "app/effects/EffectSwitch.h"
#include "app/effects/FXButton.h"
#include "app/effects/Mixer.h"
#include "app/loops/Collaborators.h"
#include "app/loops/PresetScr.h"
#include "app/wiring/CaptionWiring.h"
#include "app/wiring/KnobsWiring.h"
#include "app/wiring/LinkWiring.h"
#include "app/wiring/MidiWiring.h"
#include "app/wiring/OwnSoundsWiring.h"
#include "app/wiring/PianoWiring.h"
#include "app/wiring/StartupWiring.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::app::wiring {
namespace {

// Reads the static on each call, so a loop assigned after installation is still the one returned.
qv::AudioSource* masterLoop() { return PresetScr::loop; }

void effectsOff(qv::Runtime& runtime, const std::array<qv::Object*, 4>& switches) {
  if (FXButton::stateFX) {
    qv::Object* view = runtime.find("FXbtnsprt");
    if (auto* button = view ? view->getComponent<FXButton>() : nullptr) button->ChangeStateToFalse();
  }
  // Tested only after the view is closed, so an open view closes even with no effect on.
  if (!EffectSwitch::anyOn()) return;
  for (qv::Object* o : switches) {
    // An entry that yields no switch is skipped and the rest are still turned off.
    if (EffectSwitch* s = effectSwitchOn(o)) s->SetFXFalse();
  }
}

}  // namespace

void installWiring() {
  collab::hooks().effectsOff = effectsOff;
  Mixer::masterLoop = masterLoop;
  collab::hooks().padCaption = localizePadCaption;
  installKnobsWiring();
  installProgressWiring();
  installTourWiring();
  installRecordingWiring();
  installOwnSounds();
  installStartupWiring();
  installLinkWiring();
  installMidiWiring();
  installPianoWiring();
}

}  // namespace qv::app::wiring
