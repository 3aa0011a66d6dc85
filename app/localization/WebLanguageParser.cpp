#include "app/localization/WebLanguageParser.h"

#include <algorithm>
#include <unordered_set>

#include "app/localization/Localizator.h"
#include "platform/log/Log.h"

namespace LocalizeSpace {

// Trimming comes before the apostrophes, so " 'Yes' " becomes "Yes", while spaces inside the
// apostrophes survive. A lone apostrophe gives an empty string, as the second check looks at what
// the first one left.
std::string WebLanguageParser::Clean(const std::string& piece) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  size_t b = 0, e = piece.size();
  while (b < e && space(piece[b])) ++b;
  while (e > b && space(piece[e - 1])) --e;
  std::string out = piece.substr(b, e - b);
  if (!out.empty() && out.front() == '\'') out.erase(0, 1);
  if (!out.empty() && out.back() == '\'') out.pop_back();
  return out;
}

std::optional<KeyWord> WebLanguageParser::ParseLine(const std::string& line) {
  std::vector<std::string> pieces = LanguageText::Split(line, ':');
  // Empty pieces go first, so the key is the first piece with any text, and a line such as "key:"
  // has one piece left and gives nullopt.
  std::erase_if(pieces, [](const std::string& p) { return p.empty(); });
  if (pieces.size() < 2) return std::nullopt;
  // A word may hold colons (a clock time): everything after the key is joined again.
  std::string word = pieces[1];
  // For "time: 12:30" the word is rebuilt from " 12" and "30" as " 12:30", and Clean then trims it
  // to "12:30".
  for (size_t i = 2; i < pieces.size(); ++i) word += ":" + pieces[i];
  return KeyWord(Clean(pieces[0]), Clean(word));
}

void WebLanguageParser::LoadLocalization(const std::string& lang, bool isDefault) {
  if (isLocalizing) return;
  isLocalizing = true;
  LocalizeSpace::Localizator& service = Localizator();
  const std::string& fallback = service.DefaultLanguage();

  // An empty code would name "Languages/" itself, which resolves to the language list: it gets
  // the default language's file straight away instead.
  std::optional<std::string> text;
  std::string loaded = lang;
  if (!lang.empty()) text = service.ResourceText("Languages/" + lang);
  if (!text && lang != fallback && !fallback.empty()) {
    text = service.ResourceText("Languages/" + fallback);
    loaded = fallback;
  }
  if (!text) {
    qv::log::error("No localization file " + lang + ".txt");
    return;
  }

  // A line that is no "key: word" is left out and the rest is read: the words of a file with a
  // slip in it still show. One line says what was skipped, with the file and its first bad
  // line (counted in the file, empty lines too), however many there were.
  std::vector<KeyWord>& target = isDefault ? service.DefaultWords : service.LocalizedWords;
  target.clear();
  size_t skipped = 0;
  size_t firstBad = 0;
  std::string firstBadText;
  size_t number = 0;
  for (const std::string& line : LanguageText::Split(*text, '\n')) {
    ++number;
    if (line.empty()) continue;
    std::optional<KeyWord> entry = ParseLine(line);
    if (!entry) {
      if (skipped++ == 0) {
        firstBad = number;
        firstBadText = line;
      }
      continue;
    }
    target.push_back(std::move(*entry));
  }
  if (skipped > 0 && service.FirstReportOf("Languages/" + loaded + ".txt")) {
    qv::log::error("Incorrect file format! Languages/" + loaded + ".txt line " + std::to_string(firstBad) + ": \"" +
                   qv::log::printable(firstBadText, 80) + "\" (" + std::to_string(skipped) +
                   (skipped == 1 ? " line" : " lines") + " without a key and a word skipped, " +
                   std::to_string(target.size()) + " read)");
  }
  LanguageText::RemoveDuplicates(target);

  if (!isDefault && service.DefaultWords.size() != service.LocalizedWords.size()) {
    qv::log::warning("Mismatch of entries count:\nDefault language (" + service.DefaultLanguage() +
                     ") = " + std::to_string(service.DefaultWords.size()) + " / Current language (" +
                     service.CurrentLanguage() + ") = " + std::to_string(service.LocalizedWords.size()));
    FixLocalize();
  }
  isLocalizing = false;
}

void WebLanguageParser::FixLocalize() {
  LocalizeSpace::Localizator& service = Localizator();
  // The keys the current list has, and gets here: each missing one is added once.
  std::unordered_set<std::string> present;
  for (const KeyWord& kw : service.LocalizedWords) present.insert(kw.Key);
  for (const KeyWord& def : service.DefaultWords) {
    if (present.insert(def.Key).second) service.LocalizedWords.emplace_back(def.Key, "ERROR!");
  }
}

}  // namespace LocalizeSpace
