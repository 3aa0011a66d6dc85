// What the localization service asks of a parser of language files: the list of language codes
// and the words of one language, written straight into the owning service. The service owns
// exactly one parser at a time and creates a fresh one on every initialization. Main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace LocalizeSpace {

class Localizator;

class ILanguageParser {
 public:
  virtual ~ILanguageParser() = default;

  // Reads the list of language codes into the service's Languages.
  virtual void LoadLanguages() = 0;
  // Clears and refills the service's DefaultWords (isDefault) or LocalizedWords with the words
  // of `lang`. Returns at once while the parser is busy (a load under way or one that failed).
  virtual void LoadLocalization(const std::string& lang, bool isDefault) = 0;
  // Reads the list of language codes; nullopt (with an error in the log) when there is none.
  virtual std::optional<std::vector<std::string>> GetLanguages() = 0;

  // Editing hooks of a word editor; the shipped parsers do nothing in them.
  virtual void AddWord() = 0;
  virtual void SaveWord() = 0;
  virtual void DeleteWord() = 0;
  virtual void SaveDeleted() = 0;

  virtual const std::string& NewKey() const = 0;
  virtual void NewKey(const std::string& key) = 0;
  virtual const std::string& OldKey() const = 0;
  virtual void OldKey(const std::string& key) = 0;
  virtual std::vector<std::string>& NewWords() = 0;
  virtual LocalizeSpace::Localizator& Localizator() const = 0;
};

}  // namespace LocalizeSpace
