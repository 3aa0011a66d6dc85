// libFuzzer target: timed input scripts (--script files) are outside input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/log/Log.h"
#include "platform/ui/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every malformed line is logged; on stderr that would be most of the fuzzer's time.
  static bool quiet = (qv::log::setStderr(false), true);
  (void)quiet;
  qv::ui::InputScript script;
  // Any input either parses or is refused; only a crash or a sanitizer report is a finding.
  (void)script.parse(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
