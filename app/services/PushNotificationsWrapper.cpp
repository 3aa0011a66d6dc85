#include "app/services/PushNotificationsWrapper.h"

#include <cmath>

#include "platform/bridge/Bridge.h"
#include "platform/engine/Runtime.h"

namespace qv {

std::optional<std::string> PushNotificationsWrapper::_lastPushNoteText;

void PushNotificationsWrapper::onCreate() {
  // The phone hands the texts over only where its plug-in exists; here that is wherever the
  // runtime offers the bridge with its notification layer.
  if (!runtime().service<Bridge>()) return;
  android_notification = std::make_unique<PushNotificationAndroid>(runtime(), intervalSeconds());
}

std::optional<std::string> PushNotificationsWrapper::GetLastPushNote() {
  if (!android_notification || !android_notification->getSend()) return std::nullopt;
  return android_notification->currentMessage();
}

std::string PushNotificationsWrapper::lastPushNoteText(Runtime& runtime) {
  if (!_lastPushNoteText) {
    if (auto* wrapper = runtime.findComponent<PushNotificationsWrapper>()) _lastPushNoteText = wrapper->GetLastPushNote();
  }
  return _lastPushNoteText.value_or("");
}

void PushNotificationsWrapper::onFrame() {
  if (!android_notification) return;
  // Once a second of real time is enough to show a notification that fell due.
  const auto second = static_cast<long>(runtime().time().unscaledTime);
  if (second != lastUpdateSecond_) {
    lastUpdateSecond_ = second;
    android_notification->update();
  }
  if (std::fmod(runtime().time().time, 100.0) < 1.0) helpToInit = lastPushNoteText(runtime());
}

}  // namespace qv
