#include "desktop/ScriptDriver.h"

#include "platform/log/Log.h"

namespace qv::desktop {

ScriptDriver::ScriptDriver(const std::filesystem::path& file, Runtime& runtime) {
  ok_ = script_.loadFile(file);
  if (!ok_) {
    log::error("script " + file.string() + ": " + script_.error());
    return;
  }
  script_.install(runtime);
}

}  // namespace qv::desktop
