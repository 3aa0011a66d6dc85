#include "platform/engine/Application.h"

#include <cstdlib>
#include <map>

#include "platform/log/Log.h"

namespace qv {

std::string Application::languageNameForCode(const std::string& code) {
  static const std::map<std::string, std::string> names = {
      {"af", "Afrikaans"},      {"ar", "Arabic"},         {"eu", "Basque"},    {"be", "Belarusian"},
      {"bg", "Bulgarian"},      {"ca", "Catalan"},        {"zh", "Chinese"},   {"cs", "Czech"},
      {"da", "Danish"},         {"nl", "Dutch"},          {"en", "English"},   {"et", "Estonian"},
      {"fo", "Faroese"},        {"fi", "Finnish"},        {"fr", "French"},    {"de", "German"},
      {"el", "Greek"},          {"he", "Hebrew"},         {"hu", "Hungarian"}, {"is", "Icelandic"},
      {"id", "Indonesian"},     {"it", "Italian"},        {"ja", "Japanese"},  {"ko", "Korean"},
      {"lv", "Latvian"},        {"lt", "Lithuanian"},     {"nb", "Norwegian"}, {"no", "Norwegian"},
      {"pl", "Polish"},         {"pt", "Portuguese"},     {"ro", "Romanian"},  {"ru", "Russian"},
      {"sr", "Serbo-Croatian"}, {"hr", "Serbo-Croatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"},
      {"es", "Spanish"},        {"sv", "Swedish"},        {"th", "Thai"},      {"tr", "Turkish"},
      {"uk", "Ukrainian"},      {"vi", "Vietnamese"},     {"hi", "Hindi"},
  };
  auto it = names.find(code);
  return it == names.end() ? "Unknown" : it->second;
}

std::string Application::systemLanguage() const {
  if (!languageOverride_.empty()) return languageOverride_;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    std::string locale(value);
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "English";
    return languageNameForCode(locale.substr(0, locale.find_first_of("_.@")));
  }
  return "Unknown";
}

void Application::openUrl(const std::string& url) const {
  if (urlOpener_) {
    urlOpener_(url);
  } else {
    log::info("open url (no opener installed): " + url);
  }
}

void Application::vibrate() const { log::info("vibrate"); }

}  // namespace qv
