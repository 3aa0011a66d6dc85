// libFuzzer target: the follow-us links and colour texts come from the assets folder, which
// --assets may point at a folder of the user's own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/shell/Tools.h"
#include "app/shell/UIFollowUs.h"
#include "platform/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::log::setStderr(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& url : qv::UIFollowUs::parseLinks(text)) (void)qv::UIFollowUs::isWebAddress(url);
  qv::Color c;
  qv::Tools::HexToColor(c, text);
  return 0;
}
