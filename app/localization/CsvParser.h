// The language parser that reads every language from one table, the text resource
// "localization": TAB-separated cells, the first line a header (a key-column title, then one
// language code a column), every further line a key and its words. No quoting, no trimming: a
// cell runs from one TAB to the next. A row without a cell for the requested language takes the
// debug language's cell (Localizator::DebugLanguage) when loading the current language.
// Main thread.
#pragma once

#include <string>

#include "app/localization/LanguageParserBase.h"

namespace LocalizeSpace {

class CsvParser : public LanguageParserBase {
 public:
  explicit CsvParser(LocalizeSpace::Localizator& owner) : LanguageParserBase(owner) {}

  void LoadLocalization(const std::string& lang, bool isDefault) override;
};

}  // namespace LocalizeSpace
