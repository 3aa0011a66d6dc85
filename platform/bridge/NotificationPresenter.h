// Where a due notification is shown: the desktop's notification service, or nowhere (then the
// notification store writes it to the log). Main thread.
#pragma once

#include <string>

namespace qv {

class NotificationPresenter {
 public:
  virtual ~NotificationPresenter() = default;
  // Shows one notification. False, with the reason in `why`, when it could not be handed over.
  [[nodiscard]] virtual bool show(const std::string& title, const std::string& body, std::string& why) = 0;
};

}  // namespace qv
