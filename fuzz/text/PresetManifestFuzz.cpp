// libFuzzer target: presets.json of a sound pack given with --pack, and the positions the pack
// check finds in it.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/loops/JsonLocator.h"
#include "app/loops/PresetManifest.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

using namespace qv::app;

// Runs the input through two independent stages: a manifest build in a runtime made afresh each
// time, then a position lookup for every flattened JSON value, trapping on a bad position.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (qv::log::setStderr(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    // Destroyed in reverse order at the closing brace: scope, then runtime, then the clock it was
    // given.
    qv::VirtualClock clock;
    qv::Runtime rt(clock);
    qv::Runtime::BuildScope scope(rt);
    PresetManifest::build(rt, *rt.createObject("Presets"), text);
  }
  // With exceptions off, malformed text comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_discarded()) {
    JsonLocator locate(text);
    // Flattening keys each leaf by its JSON pointer: {"a":[5]} gives "/a/0".
    const nlohmann::json flat = doc.flatten();
    for (const auto& item : flat.items()) {
      TextPosition p = locate.find(item.key());
      // Positions count from 1, so a zero here means a key taken from this very text was not
      // located.
      if (p.line < 1 || p.column < 1) __builtin_trap();
    }
  }
  return 0;
}
