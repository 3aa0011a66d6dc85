/*
 * Hands the notification texts for the system language to the platform's notification layer and
 * passes later questions on to it. The constructor does the handover once: it picks a resource by
 * language, splits it into lines and sends them with the interval. Every call into the layer first
 * goes through reach(), which looks the bridge up again, and then through guarded(), which turns
 * an exception into a log line. Without a bridge the calls do nothing and give false or an empty
 * text.
 */
#include "app/services/PushNotificationAndroid.h"

#include <cctype>
#include <exception>

#include "platform/bridge/Bridge.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace qv {
namespace {

// Runs one call into the notification layer; a failure in there costs the app nothing but a
// log line.
template <class Fn>
bool guarded(const char* what, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    log::error(std::string("push notifications: ") + what + " failed: " + e.what());
  } catch (...) {
    log::error(std::string("push notifications: ") + what + " failed");
  }
  return false;
}

}  // namespace

std::string PushNotificationAndroid::resourceName(const std::string& englishLanguageName) {
  std::string prefix;
  // "Russian" gives "RU". An empty language name gives an empty prefix and so the default
  // resource.
  for (char c : englishLanguageName.substr(0, 2)) prefix += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return prefix == "RU" ? "notificationRU" : "notification";
}

std::vector<std::string> PushNotificationAndroid::splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    // A final newline adds an empty last line: "a\nb\n" gives "a", "b" and "". Empty text gives
    // one empty line, never an empty list.
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> PushNotificationAndroid::readTexts(Runtime& runtime, bool* found) {
  const std::string name = resourceName(runtime.app().systemLanguage());
  const auto* resources = runtime.service<Resources>();
  auto text = resources ? resources->text(name) : std::nullopt;
  // Tells a missing resource from one that is there, so the constructor sends nothing in the first
  // case.
  if (found) *found = text.has_value();
  if (!text) {
    log::warning("push notifications: the text resource " + name + " is missing; no texts are handed over");
    return {};
  }
  return splitLines(*text);
}

PushNotificationAndroid::PushNotificationAndroid(Runtime& runtime, int timeIntervalSeconds)
    : runtime_(runtime), interval_(timeIntervalSeconds) {
  if (!reach()) return;
  bool found = false;
  std::vector<std::string> lines = readTexts(runtime_, &found);
  if (!found) return;
  if (guarded("handing over the texts", [&] { notificationObject->sendNotification(lines, interval_); })) {
    // Kept only after the handover succeeded, so lines_ stays empty when the layer threw.
    lines_ = std::move(lines);
  }
}

bool PushNotificationAndroid::reach() {
  playerActivityContext = &runtime_.app();
  Bridge* bridge = runtime_.service<Bridge>();
  notificationObject = bridge ? &bridge->notifications() : nullptr;
  return notificationObject != nullptr;
}

bool PushNotificationAndroid::getSend() {
  bool sent = false;
  // sent changes only when the call returns, so a failure reads as false.
  if (reach()) guarded("asking whether one was sent", [&] { sent = notificationObject->getSend(); });
  return sent;
}

std::string PushNotificationAndroid::currentMessage() {
  std::string text;
  if (reach()) guarded("reading the last text", [&] { text = notificationObject->currentMessage(); });
  return text;
}

void PushNotificationAndroid::update() {
  if (reach()) guarded("showing due notifications", [&] { notificationObject->update(); });
}

}  // namespace qv
