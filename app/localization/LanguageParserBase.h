// The part both language-file parsers share: the owning service, the busy flag, the editing
// properties and the editing hooks, which do nothing (there is no word editor in the app).
// Main thread.
#pragma once

#include <string>
#include <vector>

#include "app/localization/ILanguageParser.h"
#include "app/localization/LanguageText.h"

namespace LocalizeSpace {

class LanguageParserBase : public ILanguageParser {
 public:
  explicit LanguageParserBase(LocalizeSpace::Localizator& owner) : localizator_(owner) {}

  void LoadLanguages() override;
  std::optional<std::vector<std::string>> GetLanguages() override {
    return LanguageText::ReadLanguages(localizator_);
  }

  void AddWord() override {}
  void SaveWord() override {}
  void DeleteWord() override {}
  void SaveDeleted() override {}

  const std::string& NewKey() const override { return newKey; }
  void NewKey(const std::string& key) override { newKey = key; }
  const std::string& OldKey() const override { return oldKey; }
  void OldKey(const std::string& key) override { oldKey = key; }
  std::vector<std::string>& NewWords() override { return newWords_; }
  LocalizeSpace::Localizator& Localizator() const override { return localizator_; }

  // A load is under way, or the last one stopped on an error (then every later load of this
  // parser returns at once, until the service makes a new parser).
  bool IsLocalizing() const { return isLocalizing; }

 protected:
  bool isLocalizing = false;

 private:
  LocalizeSpace::Localizator& localizator_;
  std::string newKey;
  std::string oldKey;
  std::vector<std::string> newWords_;
};

}  // namespace LocalizeSpace
