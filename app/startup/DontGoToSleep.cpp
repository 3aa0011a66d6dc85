/*
 * Sets two application-wide options once at start; nothing here restores them.
 */
#include "app/startup/DontGoToSleep.h"

#include "platform/engine/Runtime.h"

void DontGoToSleep::onStart() {
  runtime().app().setRunInBackground(true);
  runtime().app().setSleepTimeout(qv::Application::kNeverSleep);
}
