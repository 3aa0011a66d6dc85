/*
 * Marks its object as persistent in the start hook, not on creation.
 */
#include "app/startup/ScreensScript.h"

#include "platform/engine/Object.h"

void ScreensScript::onStart() { object().dontDestroyOnLoad(); }
