#include "app/common/StateAndPanels.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"

qv::ui::Button* StateAndPanels::button() const { return object().getComponent<qv::ui::Button>(); }

void StateAndPanels::onStart() {
  // The button's normal sprite is the object's sprite as the scene drew it.
  if (auto* b = button()) spriteNameOff = b->normalSprite();
}

void StateAndPanels::On() {
  if (auto* b = button()) b->setNormalSprite(spriteNameOn);
}

void StateAndPanels::Off() {
  if (auto* b = button()) b->setNormalSprite(spriteNameOff);
}

void StateAndPanels::Switch() {
  auto* b = button();
  if (!b) return;
  // normalSprite() sets the button up first when it has not done so yet.
  b->normalSprite() != spriteNameOn ? On() : Off();
}

bool StateAndPanels::isOn() {
  auto* b = button();
  return b && b->normalSprite() == spriteNameOn;
}
