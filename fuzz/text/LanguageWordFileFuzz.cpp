// libFuzzer target: the per-language word files and the language list of the localization
// service. The input is both the list ("Languages") and every word file ("Languages/<code>").
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/localization/Localizator.h"
#include "platform/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (qv::log::setStderr(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  LocalizeSpace::Localizator service;
  service.ParserIndex = 0;
  service.UseSystemLanguage(LocalizeSpace::SystemLanguage("Russian"));
  service.UseSources([&](const std::string&) { return std::optional<std::string>(text); }, nullptr);
  service.Init();
  const std::vector<std::string> languages = service.Languages();
  for (const std::string& code : languages) {
    service.Init();  // a fresh parser: one left busy by a bad line would skip the rest
    service.SetLanguage(code);
    for (const auto& kw : service.LocalizedWords) service.GetWord(kw.Key);
  }
  service.GetWord("rec");
  return 0;
}
