/*
 * The key is the target's name at click time, so renaming the target changes which setting is
 * marked.
 */
#include "app/startup/checker.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"

void checker::onClick() {
  auto* settings = runtime().service<qv::Settings>();
  if (g && settings) settings->setInt(g->name(), 1);
}
