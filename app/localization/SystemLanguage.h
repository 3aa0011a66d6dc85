// A system language as the platform names it ("English", "Russian", "Chinese (traditional)",
// "Unknown", ...). A type of its own so that the service's two SetLanguage forms, one for a
// system language and one for a language code, stay apart. Plain value; any thread.
#pragma once

#include <string>
#include <utility>

namespace LocalizeSpace {

struct SystemLanguage {
  explicit SystemLanguage(std::string englishName = "Unknown") : name(std::move(englishName)) {}
  std::string name;
};

}  // namespace LocalizeSpace
