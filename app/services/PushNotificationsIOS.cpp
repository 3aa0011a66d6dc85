/*
 * Fills the text list at start through the Android wrapper's static reader.
 */
#include "app/services/PushNotificationsIOS.h"

#include "app/services/PushNotificationAndroid.h"

namespace qv {

void PushNotificationsIOS::onStart() {
  list.clear();
  currentMessage.clear();
  list = PushNotificationAndroid::readTexts(runtime());
}

}  // namespace qv
