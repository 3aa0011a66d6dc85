// Plays a --script file of timed input into the runtime, one frame at a time. Main thread.
#pragma once

#include <filesystem>

#include "platform/engine/Runtime.h"

namespace qv::desktop {

class ScriptDriver {
 public:
  ScriptDriver(const std::filesystem::path& file, Runtime& runtime);
  bool ok() const { return ok_; }
  bool failed() const { return failed_; }

 private:
  bool ok_ = false;
  bool failed_ = false;
};

}  // namespace qv::desktop
