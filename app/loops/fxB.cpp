#include "app/loops/fxB.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

void fxB::onCreate() {
  sprite = object().getComponent<qv::ui::Sprite>();
  au = object().getComponent<qv::AudioSource>();
}

void fxB::onFrame() {
  if (!sprite) return;
  const char* name = au && au->isPlaying() ? kOnSprite : kOffSprite;
  if (sprite->spriteName() != name) sprite->setSpriteName(name);
}

void fxB::onPress(bool pressed) {
  if (pressed) OnPressDown2();
}

void fxB::OnPressDown2() {
  if (!au || !au->clip()) return;
  // Stopping first puts the position at 0, so a press while the sound still plays starts it
  // again from its beginning.
  au->stop();
  au->play();
}

void fxB::Stop() {
  if (au) au->stop();
}
