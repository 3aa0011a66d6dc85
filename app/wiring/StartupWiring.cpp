/*
 * Hooks the first preset's decoding into the start scene's wait and lets the loop engine's full
 * reset reach the LoadingScript, doing nothing if that component is not found.
 */
#include "app/wiring/StartupWiring.h"

#include "app/loops/Collaborators.h"
#include "app/loops/StartupDecode.h"
#include "app/startup/DontDestroyStart.h"
#include "app/startup/LoadingScript.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/UiRoot.h"

namespace qv::app::wiring {

namespace {

// The start-up component sits on the interface root.
void startupReset(qv::Runtime& runtime) {
  qv::Object* root = nullptr;
  // The UiRoot service gives the root directly; the search by name is used only when no such
  // service is there.
  if (auto* kit = runtime.service<qv::ui::UiRoot>()) root = &kit->object();
  if (!root) root = runtime.find("UI Root");
  if (auto* start = root ? root->getComponent<LoadingScript>() : nullptr) start->Reset();
}

}  // namespace

void installStartupWiring() {
  DontDestroyStart::whileWaiting = [](qv::Runtime& rt) { StartupDecode::begin(rt); };
  collab::hooks().startupReset = startupReset;
}

}  // namespace qv::app::wiring
