#include "app/localization/LanguageCodes.h"

#include <map>

namespace LocalizeSpace {

std::string LanguageCodes::ForSystemLanguage(const std::string& englishName) {
  // Only these languages have codes of their own; the rest share "XX", so a language list that
  // offers "XX" gives all of them one word list.
  static const std::map<std::string, std::string> codes = {
      {"Chinese", "ZH"},
      {"Chinese (simplified)", "ZH"},
      {"Chinese (traditional)", "ZH"},
      {"ChineseSimplified", "ZH"},
      {"ChineseTraditional", "ZH"},
      {"Danish", "DA"},
      {"English", "EN"},
      {"Faroese", "FO"},
      {"French", "FR"},
      {"German", "DE"},
      {"Italian", "IT"},
      {"Japanese", "JA"},
      {"Korean", "KO"},
      {"Norwegian", "NB"},
      {"Polish", "PL"},
      {"Portuguese", "PT"},
      {"Russian", "RU"},
      {"Spanish", "ES"},
      {"Turkish", "TR"},
  };
  auto it = codes.find(englishName);
  return it == codes.end() ? "XX" : it->second;
}

}  // namespace LocalizeSpace
