#include "desktop/ScriptDriver.h"

#include <cstdio>

#include "platform/log/Log.h"

namespace qv::desktop {

ScriptDriver::ScriptDriver(const std::filesystem::path& file, Runtime& runtime) {
  ok_ = script_.loadFile(file);
  if (!ok_) {
    log::error("script " + file.string() + ": " + script_.error());
    return;
  }
  script_.install(runtime);
  // One info line per action as it plays (right after the script's own update in the same
  // frame), so a run's log shows when each scripted event reached the app.
  runtime.addStage(Runtime::Stage::FrameStart, [this, &runtime] {
    const auto& actions = script_.actions();
    for (; logged_ < script_.playedCount() && !script_.failed(); ++logged_) {
      char text[96];
      std::snprintf(text, sizeof text, "script line %d played at %.3f s", actions[logged_].line,
                    runtime.time().time);
      log::info(text);
      lastPlayedFrame_ = int64_t(runtime.time().frameCount);
    }
  });
}

}  // namespace qv::desktop
