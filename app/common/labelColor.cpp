#include "app/common/labelColor.h"

#include "app/common/Texturer.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"

void labelColor::paint(qv::Color c) {
  if (auto* label = object().getComponent<qv::ui::Label>()) {
    // The alpha stays the label's own: the key-label and fade logic own it.
    label->setColor({c.r, c.g, c.b, label->color().a});
  }
}

void labelColor::onStart() {
  const qv::Object* parent = object().parent();
  const auto* texturer = parent ? parent->getComponent<Texturer>() : nullptr;
  paint(texturer && texturer->fi ? on : off);
}

void labelColor::On() { paint(on); }
void labelColor::Off() { paint(off); }
