// The two-letter codes the localization service knows for system languages: "EN" for English,
// "RU" for Russian, "ZH" for every form of Chinese, ... and "XX" for any other language,
// including an undetermined one. On the desktop the system language comes from the locale
// (LC_ALL, then LC_MESSAGES, then LANG; see qv::Application::systemLanguage). Any thread.
#pragma once

#include <string>

namespace LocalizeSpace {

class LanguageCodes {
 public:
  // The code for a system language's English name ("Chinese (traditional)" -> "ZH").
  static std::string ForSystemLanguage(const std::string& englishName);
};

}  // namespace LocalizeSpace
