/*
 * Turns one language's text resource into a list of key and word pairs and stores it in the owning
 * service. A load picks the resource, splits it into lines, parses each line, and writes straight
 * into either the default or the current word list of the service. When the current list is loaded
 * it is measured against the default one and filled up from it, so the default words have to be in
 * place first.
 */
#include "app/localization/WebLanguageParser.h"

#include <algorithm>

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
  if (!lang.empty()) text = service.ResourceText("Languages/" + lang);
  // The second try is skipped when it would ask for the same resource again or when there is no
  // default code to ask for.
  if (!text && lang != fallback && !fallback.empty()) text = service.ResourceText("Languages/" + fallback);
  if (!text) {
    qv::log::error("No localization file " + lang + ".txt");
    return;
  }

  std::vector<std::string> lines = LanguageText::Lines(*text);
  std::vector<KeyWord>& target = isDefault ? service.DefaultWords : service.LocalizedWords;
  // The old words are dropped only once a text has been found; a missing resource leaves the list
  // as it was.
  target.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::optional<KeyWord> entry = ParseLine(lines[i]);
    if (!entry) {
      qv::log::error("Incorrect file format!\n" + lines[i] + " #" + std::to_string(i) + " (file: " + lang +
                     ".txt)");
      return;
    }
    target.push_back(std::move(*entry));
  }
  // Duplicates go before the sizes are compared, since a repeated key would otherwise distort the
  // count.
  LanguageText::RemoveDuplicates(target);

  if (!isDefault && service.DefaultWords.size() != service.LocalizedWords.size()) {
    qv::log::warning("Mismatch of entries count:\nDefault language (" + service.DefaultLanguage() +
                     ") = " + std::to_string(service.DefaultWords.size()) + " / Current language (" +
                     service.CurrentLanguage() + ") = " + std::to_string(service.LocalizedWords.size()));
    FixLocalize();
  }
  isLocalizing = false;
}

// Walks the default list while appending to the current one, so the growth does not disturb the
// outer loop. With default keys A, B, C and a current list of A, C, the result is A, C, B.
void WebLanguageParser::FixLocalize() {
  LocalizeSpace::Localizator& service = Localizator();
  for (const KeyWord& def : service.DefaultWords) {
    bool found = std::any_of(service.LocalizedWords.begin(), service.LocalizedWords.end(),
                             [&](const KeyWord& kw) { return kw.Key == def.Key; });
    if (!found) service.LocalizedWords.emplace_back(def.Key, "ERROR!");
  }
}

}  // namespace LocalizeSpace
