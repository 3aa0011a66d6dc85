/*
 * Reads the voice's position each frame to set the indicator's fill, and recolours the
 * neighbouring icon and key label when the indicator is switched on or off.
 */
#include "scenes/ios/PadSweep.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace qv::scenes {

void PadSweep::onFrame() {
  qv::Object* pad = object().parent();
  qv::Object* groupObject = pad ? pad->parent() : nullptr;
  // A pad with a voice of its own (a microphone pad) follows that, a group's pad the group's.
  auto* voice = pad ? pad->getComponent<qv::AudioSource>() : nullptr;
  if (!voice && groupObject) voice = groupObject->getComponent<qv::AudioSource>();
  auto* sprite = object().getComponent<qv::ui::Sprite>();
  // With no voice or no clip the fill keeps its last value.
  if (!voice || !sprite || !voice->clip()) return;
  double length = voice->clip()->length();
  if (length <= 0) return;
  // At 3 s of a 12 s clip the fill is 0.25; the clamp keeps a position outside the clip within 0
  // to 1.
  sprite->setFillAmount(static_cast<float>(std::clamp(voice->time() / length, 0.0, 1.0)));
}

void PadSweep::onEnable() { tint(true); }
void PadSweep::onDisable() { tint(false); }

void PadSweep::tint(bool lit) {
  qv::Object* pad = object().parent();
  if (!pad) return;
  // The parts are found by name under the pad, and a pad without one of them just skips it.
  if (qv::Object* icon = pad->findChild("icon")) {
    if (auto* s = icon->getComponent<qv::ui::Sprite>()) s->setColor(lit ? iconOn : iconOff);
  }
  if (qv::Object* key = pad->findChild("key")) {
    if (auto* l = key->getComponent<qv::ui::Label>()) {
      qv::Color c = lit ? qv::Color{0, 0, 0, 1} : qv::Color{1, 1, 1, 1};
      l->setColor(c);
    }
  }
}

}  // namespace qv::scenes
