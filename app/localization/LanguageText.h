// What the two language-file parsers share: splitting text into lines and cells the way the
// files are written (LF only, no trimming), reading the language list "Languages", and removing
// duplicate keys from a word list. Main thread (it logs).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/localization/KeyWord.h"

namespace LocalizeSpace {

class Localizator;

class LanguageText {
 public:
  // The lines between LF characters, exactly empty ones dropped; a CR stays part of its line.
  static std::vector<std::string> Lines(std::string_view text);
  // Every piece between separators, empty ones kept.
  static std::vector<std::string> Split(std::string_view line, char separator);
  // The codes of the resource "Languages", one a line, in file order; nullopt and the error
  // "Can't find file Resources/Languages.txt" when it is missing.
  static std::optional<std::vector<std::string>> ReadLanguages(Localizator& service);
  // Of two entries with the same key (case-sensitive) the first stays; of three, the third (the
  // pass for each entry removes every later twin and skips the one that moves into its place).
  // Each removal logs a warning and an info line.
  static void RemoveDuplicates(std::vector<KeyWord>& words);
};

}  // namespace LocalizeSpace
