#include "app/startup/DontDestroyStart.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

void DontDestroyStart::onStart() {
  object().dontDestroyOnLoad();
  startSequence(DelayStart());
}

qv::Sequence DontDestroyStart::DelayStart() {
  co_await qv::waitForSeconds(0.5);
  runtime().loadScene("ios");
}
