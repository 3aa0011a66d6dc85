// The desktop stand-in for the phone platform's bridge: share a file, open an address outside
// the app, vibrate, and local notifications. On the phone these go through the platform's
// share intent, browser, vibrator and notification plug-in; here the desktop's opener program
// (xdg-open), the log and a small file in the data folder stand in for them.
//
// Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/bridge/ExternalOpener.h"
#include "platform/bridge/NotificationPresenter.h"
#include "platform/bridge/Notifications.h"

namespace qv {

class Bridge {
 public:
  // What a share hands to the opener: the folder that holds the file (the file manager shows
  // it and the user drags it wherever it should go; the default), or the file itself (opens it
  // in the desktop's player).
  enum class ShareTarget { Folder, File };

  explicit Bridge(const std::filesystem::path& dataFolder,
                  Notifications::Clock clock = Notifications::systemClock);

  // Shares the file at `path` (a "file://" prefix is accepted). False, with an error in the
  // log, when there is no such file or it cannot be handed over.
  bool shareFile(const std::string& path);
  void setShareTarget(ShareTarget target) { shareTarget_ = target; }
  ShareTarget shareTarget() const { return shareTarget_; }
  // The last path shared ("" before the first).
  const std::string& lastShared() const { return lastShared_; }

  // Opens an address (a web page, a mail link) in the desktop's program for it. Empty input,
  // control characters and a leading '-' are refused with an error in the log.
  bool openUrl(const std::string& url);

  // There is no vibrator on the desktop: one log line says the app asked for it.
  void vibrate();
  int vibrations() const { return vibrations_; }

  ExternalOpener& opener() { return opener_; }
  Notifications& notifications() { return notifications_; }
  // Due notifications go to the desktop's notification service on the session bus by
  // default (SessionBusPresenter); nullptr leaves them in the log only.
  void setNotificationPresenter(std::unique_ptr<NotificationPresenter> presenter);

 private:
  ExternalOpener opener_;
  Notifications notifications_;
  std::unique_ptr<NotificationPresenter> presenter_;
  ShareTarget shareTarget_ = ShareTarget::Folder;
  std::string lastShared_;
  int vibrations_ = 0;
};

}  // namespace qv
