// Hands the notification texts and their interval to the platform once, when it is created
// (every 180 s in test mode, else every `Hours` hours), and reads back the text of the last
// notification sent: during the first second of every 100 s of the frame clock it asks until
// it gets one, which is then cached for the rest of the run. On the desktop it also lets the
// notification layer show what fell due, once a second (notifications show only while the
// app runs). Does nothing when the platform has no notification layer.
//
// Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "app/services/PushNotificationAndroid.h"

namespace qv {

class PushNotificationsWrapper : public Component {
 public:
  static constexpr int kTestIntervalSeconds = 180;

  int Hours = 12;
  bool test = false;
  std::string helpToInit;
  std::unique_ptr<PushNotificationAndroid> android_notification;

  // The interval handed to the platform, in seconds.
  int intervalSeconds() const { return test ? kTestIntervalSeconds : Hours * 3600; }

  // The last text when one was sent, else nothing.
  std::optional<std::string> GetLastPushNote();
  // The cached text; asks the first wrapper of the loaded scenes while there is none.
  static std::string lastPushNoteText(Runtime& runtime);
  // Forgets the cached text (a new run; tests).
  static void resetCache() { _lastPushNoteText.reset(); }

  void onCreate() override;
  void onFrame() override;

 private:
  static std::optional<std::string> _lastPushNoteText;
  long lastUpdateSecond_ = -1;
};

}  // namespace qv
