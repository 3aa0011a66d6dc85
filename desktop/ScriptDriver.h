// Plays a --script file of timed input into the runtime, one frame at a time. A malformed
// script stops the start with one message naming the file and the line; an action on an
// object that is not there stops the run the same way. Each action logs one info line as it
// plays. Main thread; must outlive the runtime's last frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/engine/Runtime.h"
#include "platform/ui/InputScript.h"

namespace qv::desktop {

class ScriptDriver {
 public:
  ScriptDriver(const std::filesystem::path& file, Runtime& runtime);
  bool ok() const { return ok_; }
  bool failed() const { return script_.failed(); }
  bool hasQueuedEvents() const { return script_.hasQueuedEvents(); }
  // The frame (Time::frameCount) that last played an action; 0 before the first.
  int64_t lastPlayedFrame() const { return lastPlayedFrame_; }
  // When the next action is due (infinity when none is left).
  double nextActionTime() const { return script_.nextActionTime(); }

 private:
  ui::InputScript script_;
  bool ok_ = false;
  std::size_t logged_ = 0;  // actions whose line has been logged as played
  int64_t lastPlayedFrame_ = 0;
};

}  // namespace qv::desktop
