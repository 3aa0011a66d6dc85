#include "desktop/ScriptDriver.h"

#include "platform/log/Log.h"

namespace qv::desktop {

ScriptDriver::ScriptDriver(const std::filesystem::path& file, Runtime&) {
  log::error("cannot play " + file.string() + ": this build has no interface kit");
}

}  // namespace qv::desktop
