/*
 * Starts the timed scene load, then runs the optional hook.
 */
#include "app/startup/DontDestroyStart.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

std::function<void(qv::Runtime&)> DontDestroyStart::whileWaiting;

void DontDestroyStart::onStart() {
  object().dontDestroyOnLoad();
  // The sequence starts before the hook, so the hook's work overlaps the wait instead of adding to
  // it.
  startSequence(DelayStart());
  // Calling an empty std::function would throw.
  if (whileWaiting) whileWaiting(runtime());
}

qv::Sequence DontDestroyStart::DelayStart() {
  co_await qv::waitForSeconds(0.5);
  runtime().loadScene("ios");
}
