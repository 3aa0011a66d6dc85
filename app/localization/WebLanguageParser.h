// The language parser that reads one word file per language, the text resource "Languages/" +
// code: one "key: word" a line, colons inside the word kept (doubled ones become one), key and
// word trimmed and freed of one enclosing apostrophe each. A missing file falls back to the
// default language's; keys the default language has and the current one lacks get the word
// "ERROR!" when the two lists differ in length. Main thread.
#pragma once

#include <optional>
#include <string>

#include "app/localization/KeyWord.h"
#include "app/localization/LanguageParserBase.h"

namespace LocalizeSpace {

class WebLanguageParser : public LanguageParserBase {
 public:
  explicit WebLanguageParser(LocalizeSpace::Localizator& owner) : LanguageParserBase(owner) {}

  void LoadLocalization(const std::string& lang, bool isDefault) override;
  // Appends ("key", "ERROR!") to LocalizedWords for every default key it lacks, in the default
  // list's order.
  void FixLocalize();

  // One line of a word file as (key, word); nullopt when it has fewer than two pieces.
  static std::optional<KeyWord> ParseLine(const std::string& line);
  // White space (spaces, TABs, CR) trimmed at both ends, then one leading and one trailing
  // apostrophe removed.
  static std::string Clean(const std::string& piece);
};

}  // namespace LocalizeSpace
