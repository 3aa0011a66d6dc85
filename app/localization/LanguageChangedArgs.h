// The arguments of the localization service's language-changed event: the code of the language
// that was just loaded. Plain value; main thread.
#pragma once

#include <string>
#include <utility>

namespace LocalizeSpace {

class LanguageChangedArgs {
 public:
  explicit LanguageChangedArgs(std::string language) : language(std::move(language)) {}

  const std::string& Language() const { return language; }

 private:
  std::string language;
};

}  // namespace LocalizeSpace
