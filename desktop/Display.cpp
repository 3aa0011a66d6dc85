#include "desktop/Display.h"

#include "platform/log/Log.h"

namespace qv::desktop {

std::unique_ptr<Display> Display::open(const Options& options, Runtime&, const Resources&) {
  if (!options.headless) log::info("no renderer in this build: running headless");
  return nullptr;
}

}  // namespace qv::desktop
