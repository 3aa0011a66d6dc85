/*
 * Connects the app's sharing, address opening and notifications to the desktop. Shares and
 * addresses both end in the external opener, with a share first checked and made absolute, while
 * notifications go to a presenter that the bridge owns and lends out as a plain pointer.
 */
#include "platform/bridge/Bridge.h"

#include <system_error>

#include "platform/bridge/SessionBusPresenter.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace qv {

Bridge::Bridge(const std::filesystem::path& dataFolder, Notifications::Clock clock)
    : notifications_(Notifications::fileIn(dataFolder), std::move(clock)),
      presenter_(std::make_unique<SessionBusPresenter>()) {
  // Done in the body because presenter_ is declared after notifications_ and does not exist while
  // that is being built.
  notifications_.setPresenter(presenter_.get());
}

void Bridge::setNotificationPresenter(std::unique_ptr<NotificationPresenter> presenter) {
  presenter_ = std::move(presenter);
  // The assignment above destroyed the old presenter, so the pointer lent to notifications_ must
  // be replaced at once.
  notifications_.setPresenter(presenter_.get());
}

bool Bridge::shareFile(const std::string& path) {
  std::string plain = path.rfind("file://", 0) == 0 ? path.substr(7) : path;
  std::string why = ExternalOpener::refusal(plain);
  if (why.empty() && !files::fileExists(plain)) why = "there is no such file";
  if (!why.empty()) {
    log::error("bridge: cannot share \"" + (plain.size() > 200 ? plain.substr(0, 200) : plain) +
               "\": " + why);
    return false;
  }
  // An absolute path can never start with '-', and the opener does not depend on the
  // app's working folder.
  std::error_code ec;
  std::filesystem::path file = std::filesystem::absolute(plain, ec);
  if (ec) file = plain;
  std::string target = shareTarget_ == ShareTarget::Folder ? file.parent_path().string() : file.string();
  if (!opener_.open(target)) return false;
  // Set after the opener succeeded, so a failed share keeps the previous path.
  lastShared_ = file.string();
  log::debug("bridge: shared " + lastShared_ +
            (shareTarget_ == ShareTarget::Folder ? " (opened its folder " + target + ")" : ""));
  return true;
}

bool Bridge::openUrl(const std::string& url) {
  if (!opener_.open(url)) return false;
  log::debug("bridge: opened " + url);
  return true;
}

void Bridge::vibrate() {
  ++vibrations_;
  log::debug("bridge: vibrate");
}

}  // namespace qv
