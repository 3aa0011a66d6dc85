/*
 * Overwrites any stored value at start; without a settings service nothing happens.
 */
#include "app/startup/botMaster.h"

#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"

void botMaster::onStart() {
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("rev", 0);
}
