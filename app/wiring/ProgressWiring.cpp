#include "app/wiring/ProgressWiring.h"

#include "app/loops/Collaborators.h"
#include "app/visualizers/MiniVisualizer.h"
#include "platform/engine/Object.h"

namespace qv::app::wiring {
namespace {

void fillerAwake(qv::Object* filler) {
  // A pad without a fill, or a fill sprite without the component, has nothing to follow.
  if (!filler) return;
  if (auto* fill = filler->getComponent<MiniVisualizer>()) fill->Awaker();
}

}  // namespace

void installProgressWiring() { collab::hooks().fillerAwake = fillerAwake; }

}  // namespace qv::app::wiring
