/*
 * Turns elapsed clock time into notifications. No timer runs here: whatever has fallen due goes
 * out when update() is called, directly or through getSend() and currentMessage(). The schedule is
 * a start time, an interval and a count of those already sent, and the number due follows from
 * them by division. The constructor restores this state from the JSON file and each change is
 * stored again, so a restart carries on from the saved count.
 */
#include "platform/bridge/Notifications.h"

#include <chrono>
#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace qv {
namespace {

using nlohmann::json;

// The phone hands over lines split at LF, so a CR of a CRLF file is still on them; a text that
// is blank once that is gone would be an empty notification.
std::string trimmed(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

std::int64_t Notifications::systemClock() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::filesystem::path Notifications::fileIn(const std::filesystem::path& dataFolder) {
  return dataFolder / "notifications.json";
}

Notifications::Notifications(std::filesystem::path file, Clock clock)
    : file_(std::move(file)), clock_(clock ? std::move(clock) : Clock(systemClock)) {
  load();
}

// Both error returns leave the fields at their defaults, so a file that can't be used acts as an
// empty store.
void Notifications::load() {
  if (!files::fileExists(file_)) return;
  std::string why;
  auto content = files::readFile(file_, &why);
  if (!content) {
    log::error("notifications: " + why + "; starting with no schedule");
    return;
  }
  // With exceptions off, malformed JSON yields a discarded value, which is no object and so ends
  // in the error branch below.
  json doc = json::parse(*content, nullptr, /*allow_exceptions=*/false);
  // A missing key or a value of another type reads as 0; 60.0 is not an integer here and would
  // leave the store without a schedule.
  auto number = [&](const char* key) -> std::int64_t {
    auto it = doc.find(key);
    return it != doc.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
  };
  auto text = [&](const char* key) -> std::string {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : "";
  };
  if (!doc.is_object()) {
    log::error("notifications: " + file_.string() +
               " is not a notification store; starting with no schedule");
    return;
  }
  title_ = text("title");
  interval_ = number("interval");
  startedAt_ = number("startedAt");
  sent_ = number("sent");
  lastText_ = text("lastText");
  lastSentAt_ = number("lastSentAt");
  if (auto it = doc.find("texts"); it != doc.end() && it->is_array()) {
    for (const json& line : *it) {
      if (line.is_string()) texts_.push_back(line.get<std::string>());
    }
  }
  // update() picks a text from these counts, so negative values must not get past loading. The
  // last text is kept.
  if (interval_ < 0 || sent_ < 0) {
    log::warning("notifications: dropping a damaged schedule in " + file_.string());
    interval_ = sent_ = 0;
    texts_.clear();
  }
}

void Notifications::store() const {
  json doc = {{"title", title_},          {"texts", texts_}, {"interval", interval_},
              {"startedAt", startedAt_},  {"sent", sent_},   {"lastText", lastText_},
              {"lastSentAt", lastSentAt_}};
  // Invalid UTF-8 in a text is written as U+FFFD instead of throwing.
  std::string content = doc.dump(2, ' ', false, json::error_handler_t::replace);
  if (file_.has_parent_path()) files::createFolder(file_.parent_path());
  files::writeFileAtomic(file_, content + "\n");
}

std::vector<std::string> Notifications::showable() const {
  std::vector<std::string> lines;
  for (const std::string& t : texts_) {
    std::string clean = trimmed(t);
    if (!clean.empty()) lines.push_back(std::move(clean));
  }
  return lines;
}

void Notifications::sendNotification(const std::vector<std::string>& texts, std::int64_t intervalSeconds,
                                     const std::string& title) {
  // Returning before a field changes leaves a schedule that is already running untouched.
  if (intervalSeconds <= 0) {
    log::error("notifications: refusing an interval of " + std::to_string(intervalSeconds) +
               " s; nothing is scheduled");
    return;
  }
  title_ = title;
  texts_ = texts;
  interval_ = intervalSeconds;
  startedAt_ = clock_();
  // The count restarts together with startedAt_; an old count of 5 would hold back the first five
  // notifications of the new schedule.
  sent_ = 0;
  std::size_t usable = showable().size();
  log::debug("notifications: " + std::to_string(usable) + " text(s) scheduled every " +
            std::to_string(intervalSeconds) + " s");
  if (usable == 0) log::warning("notifications: every text is blank; none will be shown");
  store();
}

std::int64_t Notifications::update() {
  if (interval_ <= 0) return 0;
  std::int64_t now = clock_();
  // With a start at 1000, an interval of 60 and now at 1190, 3 are due; if 1 was sent, 2 are
  // fresh, and with two texts the index (3 - 1) % 2 picks the first.
  std::int64_t due = now > startedAt_ ? (now - startedAt_) / interval_ : 0;
  // A clock set back also ends here: nothing is sent until the due count passes sent_ again.
  if (due <= sent_) return 0;
  std::int64_t fresh = due - sent_;
  // Counted before the presenter is tried, so a notification it refuses is not tried again.
  sent_ = due;
  std::vector<std::string> lines = showable();
  if (!lines.empty()) {
    // Only the newest of several missed notifications is shown: a burst of stale reminders
    // after the app was closed for days helps nobody.
    lastText_ = lines[static_cast<std::size_t>((due - 1) % static_cast<std::int64_t>(lines.size()))];
    lastSentAt_ = now;
    std::string why;
    bool shown = false;
    if (presenter_) {
      try {
        shown = presenter_->show(title_, lastText_, why);
      } catch (const std::exception& e) {
        why = std::string("the notification service failed: ") + e.what();
      } catch (...) {
        why = "the notification service failed";
      }
    }
    std::string note = fresh > 1 ? " (" + std::to_string(fresh - 1) + " earlier ones missed)" : "";
    // The reason a notification stayed in the log is told once, not with every notification.
    if (presenter_ && !shown && !presenterFailed_) note += " [not shown on the desktop: " + why + "]";
    // A success clears the flag, so the next failure logs its reason again.
    if (presenter_) presenterFailed_ = !shown;
    log::debug("notification: " + title_ + ": " + lastText_ + note);
  }
  store();
  return fresh;
}

bool Notifications::getSend() {
  update();
  return !lastText_.empty();  // blank texts are never sent, so a sent one is never ""
}

std::string Notifications::currentMessage() {
  update();
  return lastText_;
}

void Notifications::cancel() {
  // With nothing scheduled the file is not rewritten.
  if (interval_ == 0 && texts_.empty()) return;
  interval_ = 0;
  sent_ = 0;
  texts_.clear();
  store();
}

}  // namespace qv
