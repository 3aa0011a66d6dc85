// libFuzzer target: the TAB-separated localization table and the language list. The input is
// both resources ("Languages" and "localization").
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
  service.ParserIndex = 1;
  service.UseSystemLanguage(LocalizeSpace::SystemLanguage("German"));
  service.UseSources([&](const std::string&) { return std::optional<std::string>(text); }, nullptr);
  // One initialization reads the list and the default and current languages' columns; the
  // lookups go through every key once. One more language (the list's last, else one that is
  // not there) reads another column or none; initializing once per language made an input
  // cost as many parses of the table as it has lines.
  service.Init();
  for (const auto& kw : service.LocalizedWords) service.HasKey(kw.Key);
  const std::vector<std::string>& languages = service.Languages();
  service.SetLanguage(languages.empty() ? std::string("XX") : std::string(languages.back()));
  for (const auto& kw : service.DefaultWords) service.HasKey(kw.Key);
  service.GetWord("rec");
  return 0;
}
