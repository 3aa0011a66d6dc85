// One entry of a word list: a key as the language file writes it and its text in one language.
// Plain value; any thread.
#pragma once

#include <string>
#include <utility>

namespace LocalizeSpace {

class KeyWord {
 public:
  KeyWord(std::string key, std::string word) : Key(std::move(key)), Word(std::move(word)) {}

  std::string ToString() const { return "Key = " + Key + " / Word = " + Word; }

  std::string Key;
  std::string Word;
};

}  // namespace LocalizeSpace
