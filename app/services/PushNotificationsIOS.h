// The Apple counterpart of the notification wrapper: it only loads the notification texts
// (before the first frame); scheduling is not done on this platform. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace qv {

class PushNotificationsIOS : public Component {
 public:
  std::string currentMessage;
  std::vector<std::string> list;
  int Hours = 12;
  int Minutes = 1;
  bool test = false;

  void RequestPush() {}
  void inv() {}

  void onStart() override;
};

}  // namespace qv
