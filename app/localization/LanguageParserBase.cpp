#include "app/localization/LanguageParserBase.h"

#include "app/localization/Localizator.h"

namespace LocalizeSpace {

void LanguageParserBase::LoadLanguages() {
  // A missing list has been reported by GetLanguages; the service then knows no language and
  // every one resolves to the default.
  localizator_.Languages(GetLanguages().value_or(std::vector<std::string>{}));
}

}  // namespace LocalizeSpace
