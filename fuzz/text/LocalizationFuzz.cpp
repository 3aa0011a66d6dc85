// libFuzzer target: the interface kit's text tables (CSV and "key = text" files).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/log/Log.h"
#include "platform/ui/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (qv::log::setStderr(false), true);
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  qv::ui::Localization table;
  table.loadCsv(text);
  table.loadLanguage("XX", text);
  for (const std::string& language : table.languages()) table.setLanguage(language);
  table.get("KEY");
  return 0;
}
