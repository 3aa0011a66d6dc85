// libFuzzer target: presets.json of a sound pack given with --assets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/loops/PresetManifest.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (qv::log::setStderr(false), true);
  (void)quiet;
  qv::VirtualClock clock;
  qv::Runtime rt(clock);
  qv::Runtime::BuildScope scope(rt);
  PresetManifest::build(rt, *rt.createObject("Presets"),
                        std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
