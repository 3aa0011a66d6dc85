/*
 * Draws one of two pictures on whichever widget the object carries. On() and Off() draw first,
 * then store the state, then run `changed`, so listeners already find the new `fi`. Start and
 * presses only draw, so no listener runs for them.
 */
#include "app/common/Texturer.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"

// The first widget found wins: Texture, then Button, then Sprite.
void Texturer::show(const std::string& picture) {
  if (auto* texture = object().getComponent<qv::ui::Texture>()) {
    texture->setTexture(picture);
  } else if (auto* button = object().getComponent<qv::ui::Button>()) {
    // Through the button, which puts its normal sprite back after every press.
    button->setNormalSprite(picture);
  } else if (auto* sprite = object().getComponent<qv::ui::Sprite>()) {
    sprite->setSpriteName(picture);
  }
}

std::string Texturer::shown() const {
  if (auto* texture = object().getComponent<qv::ui::Texture>()) return texture->texture();
  if (auto* sprite = object().getComponent<qv::ui::Sprite>()) return sprite->spriteName();
  return {};
}

void Texturer::onStart() { show(fi ? on : off); }

void Texturer::On() {
  show(on);
  fi = true;
  changed.invoke(true);
}

void Texturer::Off() {
  show(off);
  fi = false;
  changed.invoke(false);
}

void Texturer::ChangeTexture() { fi ? Off() : On(); }

void Texturer::onPress(bool pressed) {
  const std::string& name = object().name();
  if (name != "RecButton_Open" && name != "RecButton_Rec") return;
  show(pressed ? on : off);
}
