/*
 * Answers questions about the host from environment variables and one config file, and passes
 * addresses to a callback. Language and music folder lookups work alike: a value set on the object
 * wins, then the environment is read afresh on each call, then a fallback is returned. Nothing
 * found is cached or written back, so a later override takes effect at once.
 */
#include "platform/engine/Application.h"

#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/log/Log.h"

namespace qv {

std::string Application::languageNameForCode(const std::string& code) {
  // Built once, on the first call. Keys match exactly, so the caller must pass a bare lower-case
  // code: "de" is found, "de_DE" is not.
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
    // A variable set to nothing counts as unset. The first non-empty one decides, even if its code
    // turns out to be unknown.
    if (!value || !*value) continue;
    std::string locale(value);
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "English";
    // "pt_BR.UTF-8" is cut at the underscore to "pt"; with no separator the whole string is looked
    // up.
    return languageNameForCode(locale.substr(0, locale.find_first_of("_.@")));
  }
  return "Unknown";
}

void Application::openUrl(const std::string& url) const {
  // Calling an empty std::function throws, hence the test.
  if (urlOpener_) {
    urlOpener_(url);
  } else {
    log::info("open url (no opener installed): " + url);
  }
}

void Application::vibrate() const { log::debug("vibrate"); }

}  // namespace qv

namespace qv {
namespace {

// XDG_MUSIC_DIR="$HOME/Music" from a user-dirs.dirs file; "" when the line is absent.
std::filesystem::path xdgMusicDir(const std::filesystem::path& home) {
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    config = xdg;
  else
    config = home / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  // If the file can't be opened, the loop ends at once and the result is empty.
  while (std::getline(in, line)) {
    const std::string key = "XDG_MUSIC_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    // The length check keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // With home "/home/u", "$HOME/Music" loses its first 5 characters and becomes "/home/u/Music".
    if (value.rfind("$HOME", 0) == 0) return home.string() + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
    // A relative value ends the search, and musicFolder() then uses its default.
    return {};
  }
  return {};
}

}  // namespace

std::filesystem::path Application::musicFolder() const {
  if (!musicFolder_.empty()) return musicFolder_;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  if (auto dir = xdgMusicDir(home); !dir.empty()) return dir;
  return std::filesystem::path(home) / "Music";
}

}  // namespace qv
