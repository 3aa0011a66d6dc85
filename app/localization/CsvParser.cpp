/*
 * Fills one of the localizator's two word lists from a tab-separated table whose first row names
 * the languages. The header gives the column for the wanted language; each later row then yields
 * its first cell as the key and that column's cell as the word, and duplicates are removed at the
 * end.
 */
#include "app/localization/CsvParser.h"

#include "app/localization/Localizator.h"
#include "app/localization/TextCase.h"
#include "platform/log/Log.h"

namespace LocalizeSpace {
namespace {

// The first header cell equal to `code` ignoring case, or -1.
long columnOf(const std::vector<std::string>& header, const std::string& code) {
  for (size_t i = 0; i < header.size(); ++i) {
    if (TextCase::EqualsIgnoreCase(header[i], code)) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace

void CsvParser::LoadLocalization(const std::string& lang, bool isDefault) {
  if (isLocalizing) return;
  isLocalizing = true;
  LocalizeSpace::Localizator& service = Localizator();

  std::optional<std::string> text = service.ResourceText("localization");
  if (!text) {
    qv::log::error("No localization file " + lang + ".txt");
    return;
  }
  std::vector<std::string> lines = LanguageText::Lines(*text);
  // An empty table has no header, so it has no column for any language either.
  std::vector<std::string> header =
      lines.empty() ? std::vector<std::string>{} : LanguageText::Split(lines[0], '\t');
  long column = columnOf(header, lang);
  // A default load has no second language to turn to, so its fallback is the same column.
  long fallback = isDefault ? column : columnOf(header, Localizator::DebugLanguage());
  if (column < 0) {
    qv::log::error("No language: " + lang + " in localization file!");
    return;
  }

  std::vector<KeyWord>& target = isDefault ? service.DefaultWords : service.LocalizedWords;
  // Cleared only once the column is known: an unknown language leaves the earlier words in place.
  target.clear();
  for (size_t r = 1; r < lines.size(); ++r) {
    std::vector<std::string> cells = LanguageText::Split(lines[r], '\t');
    std::string word;
    // Only a row too short for the column falls back; a cell that is present but empty is kept as
    // the word. With column 3 and fallback 1, a row of three cells fails 3 < 3 and takes cell 1.
    if (static_cast<size_t>(column) < cells.size()) {
      word = cells[static_cast<size_t>(column)];
    } else {
      qv::log::warning("Incorrect localization file format!\nstring #" + std::to_string(r) +
                       " - can't find language: " + lang + "! Try load default!");
      if (isDefault || fallback < 0 || static_cast<size_t>(fallback) >= cells.size()) {
        qv::log::error("Failure! No default language!");
        return;
      }
      qv::log::debug("Load succsess!");
      word = cells[static_cast<size_t>(fallback)];
    }
    target.emplace_back(cells[0], std::move(word));
  }
  LanguageText::RemoveDuplicates(target);
  isLocalizing = false;
}

}  // namespace LocalizeSpace
