// The app's side of the notification plug-in: reads the notification texts, hands them and an
// interval to the platform's notification layer, and asks it whether a notification was sent
// and which text it carried. On the desktop the layer is the bridge's Notifications store,
// which shows due notifications on the desktop while the app runs; the host (the app object)
// and the layer are looked up again for every call, as the phone's bridge requires.
//
// The texts are the resource "notification" + "RU" on a Russian system (the first two letters
// of the system language's English name, upper-cased, are "RU") and "notification" otherwise,
// split at every LF with blank lines and CR characters kept. A missing resource hands over
// nothing, with one warning; a failure inside the layer is caught and logged.
//
// Main thread.
#pragma once

#include <string>
#include <vector>

namespace qv {

class Application;
class Notifications;
class Runtime;

class PushNotificationAndroid {
 public:
  // Reads the texts and hands them over with the interval, when the platform has a layer.
  PushNotificationAndroid(Runtime& runtime, int timeIntervalSeconds);

  bool getSend();
  std::string currentMessage();
  // Lets the layer show whatever fell due (the desktop has no scheduler outside the app).
  void update();

  Application* playerActivityContext = nullptr;  // the host, looked up on every call
  Notifications* notificationObject = nullptr;   // the platform's notification layer

  // What was handed over (empty when nothing was).
  const std::vector<std::string>& handedOver() const { return lines_; }
  int interval() const { return interval_; }

  // "notification" or "notificationRU" for a system language's English name.
  static std::string resourceName(const std::string& englishLanguageName);
  // Splits at LF only; empty lines and CR characters stay as they are.
  static std::vector<std::string> splitLines(const std::string& text);
  // The lines of the text resource for the system language; nothing (one warning) when the
  // resource is missing. `found` says which.
  static std::vector<std::string> readTexts(Runtime& runtime, bool* found = nullptr);

 private:
  bool reach();

  Runtime& runtime_;
  std::vector<std::string> lines_;
  int interval_ = 0;
};

}  // namespace qv
