// libFuzzer target: timed input scripts (--script files) are outside input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::ui::InputScript script;
  script.parse(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
