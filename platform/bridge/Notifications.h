// Local notifications on the desktop, shaped like the phone's notification plug-in: the app
// hands over a list of texts and an interval (sendNotification), and later asks whether a
// notification was sent (getSend) and which text it carried (currentMessage).
//
// The desktop has no scheduler that outlives the app, so "sending" happens when the app is
// running and asks: every `interval` seconds after the texts were handed over, one notification
// is due; the k-th one shows the k-th non-blank text, cycling through them. A due notification
// goes to the presenter (the desktop's notification service) when one is set and takes it,
// and always becomes one log line ("notification: <title>: <text>", with the reason when the
// presenter could not show it); the last text is kept. A presenter that throws is caught and
// logged like one that refuses. Everything
// is kept in a small JSON file in the data folder, so a restart keeps the schedule and the last
// text.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/bridge/NotificationPresenter.h"

namespace qv {

class Notifications {
 public:
  // Seconds since the epoch; tests pass a clock of their own.
  using Clock = std::function<std::int64_t()>;
  static std::int64_t systemClock();

  // The store's file inside a data folder.
  static std::filesystem::path fileIn(const std::filesystem::path& dataFolder);

  // Loads the store from `file` (a missing file is an empty store; an unreadable one is
  // logged and replaced at the next change).
  explicit Notifications(std::filesystem::path file, Clock clock = systemClock);

  // Replaces the schedule: `texts` exactly as given (blank lines and CR characters included,
  // they are skipped only when a text is picked), one notification every `intervalSeconds`
  // from now. An interval of 0 or less is refused with an error in the log.
  void sendNotification(const std::vector<std::string>& texts, std::int64_t intervalSeconds,
                        const std::string& title = "Quorvel");

  // True once a notification has been sent (this run or an earlier one).
  bool getSend();

  // The text of the last notification sent; "" when none was.
  std::string currentMessage();

  // Sends whatever is due by now; returns how many notifications fell due.
  std::int64_t update();

  // Where due notifications are shown (not owned; nullptr = the log only).
  void setPresenter(NotificationPresenter* presenter) { presenter_ = presenter; }

  // Drops the schedule; the last sent text stays readable.
  void cancel();

  // What is scheduled (empty texts and interval 0 when nothing is).
  bool scheduled() const { return interval_ > 0; }
  const std::string& title() const { return title_; }
  const std::vector<std::string>& texts() const { return texts_; }
  std::int64_t interval() const { return interval_; }
  std::int64_t sentCount() const { return sent_; }

 private:
  void load();
  void store() const;
  std::vector<std::string> showable() const;

  std::filesystem::path file_;
  Clock clock_;
  std::string title_;
  std::vector<std::string> texts_;
  std::int64_t interval_ = 0;
  std::int64_t startedAt_ = 0;
  std::int64_t sent_ = 0;  // notifications of this schedule already sent
  std::string lastText_;
  std::int64_t lastSentAt_ = 0;
  NotificationPresenter* presenter_ = nullptr;
  bool presenterFailed_ = false;  // the reason was logged once
};

}  // namespace qv
