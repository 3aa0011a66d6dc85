/*
 * The stored setting is the only state: a click writes it and the frame hook reads it back to pick
 * the sprite, so a change made elsewhere shows too.
 */
#include "app/startup/gogo.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Sprite.h"

void gogo::onStart() {
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("ali", 0);
}

void gogo::onClick() {
  auto* settings = runtime().service<qv::Settings>();
  if (!settings) return;
  // Whatever is not 1 counts as off: 0 becomes 1, 1 becomes 0.
  int value = settings->getInt("ali", 0) != 1 ? 1 : 0;
  settings->setInt("ali", value);
  qv::log::debug(std::to_string(value));
}

void gogo::onFrame() {
  auto* sprite = object().getComponent<qv::ui::Sprite>();
  auto* settings = runtime().service<qv::Settings>();
  if (!sprite || !settings) return;
  const char* name = settings->getInt("ali", 0) == 1 ? "theme off" : "scroll ";
  if (sprite->spriteName() != name) sprite->setSpriteName(name);
}
