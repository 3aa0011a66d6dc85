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
  // One initialization reads the list and the default and current languages' words; the
  // lookups go through every key once. Every language of the list reads the same input, so
  // one more (the list's last, else one that is not there) reaches the other load paths;
  // initializing once per language made an input cost as many parses as it has lines.
  service.Init();
  for (const auto& kw : service.LocalizedWords) service.GetWord(kw.Key);
  const std::vector<std::string>& languages = service.Languages();
  service.SetLanguage(languages.empty() ? std::string("XX") : std::string(languages.back()));
  for (const auto& kw : service.DefaultWords) service.HasKey(kw.Key);
  service.GetWord("rec");
  return 0;
}
