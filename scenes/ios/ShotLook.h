// Keeps a one-shot pad's number and key label readable: dark on the bright lit art while the
// shot sounds, light on the dark art otherwise. Main thread.
#pragma once

#include "app/loops/fxB.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace qv::scenes {

class ShotLook : public qv::Component {
 public:
  qv::Color text, key, litText;

  void onFrame() override {
    auto* sprite = object().getComponent<qv::ui::Sprite>();
    const bool lit = sprite && sprite->spriteName() == fxB::kOnSprite;
    paint("number", lit ? litText : text);
    paint("key", lit ? litText : key);
  }

 private:
  void paint(const char* child, qv::Color c) {
    qv::Object* o = object().findChild(child);
    auto* label = o ? o->getComponent<qv::ui::Label>() : nullptr;
    // The alpha belongs to the key-label toggle.
    if (label) label->setColor({c.r, c.g, c.b, label->color().a});
  }
};

}  // namespace qv::scenes
