// The font families the shipped languages need beyond the labels' own: Chinese and Japanese
// text is drawn with WenQuanYi Zen Hei (Debian's fonts-wqy-zenhei), which has the CJK
// ideographs and the kana that Liberation Sans lacks. A scene hands this table to each
// UILocalize (fontByLanguage). Any thread.
#pragma once

#include <map>
#include <string>

namespace LocalizeSpace {

class LanguageFonts {
 public:
  static constexpr const char* kCjkFamily = "WenQuanYi Zen Hei";

  // Language code -> font family, for the languages whose labels change font.
  static const std::map<std::string, std::string>& Shipped() {
    static const std::map<std::string, std::string> fonts = {{"ZH", kCjkFamily}, {"JA", kCjkFamily}};
    return fonts;
  }
};

}  // namespace LocalizeSpace
