// The face of the localization service that every caller uses: words by key, the language list
// and the current language. Main thread.
#pragma once

#include <string>
#include <vector>

#include "app/localization/SystemLanguage.h"

namespace LocalizeSpace {

class ILocalizator {
 public:
  virtual ~ILocalizator() = default;

  virtual void SetLanguage(const SystemLanguage& language) = 0;
  virtual void SetLanguage(const std::string& language) = 0;
  virtual void Init() = 0;
  // The current language's word for `key` (letter case ignored), or "" with a warning.
  virtual std::string GetWord(const std::string& key) = 0;
  // Reads the language list again and returns it (Languages stays as it is).
  virtual std::vector<std::string> GetLanguages() = 0;
  virtual bool HasKey(const std::string& key) = 0;
  virtual void AddNewWord() = 0;
  virtual void EraseWord() = 0;
  // The keys of the current word list; nullptr before the list was ever built.
  virtual const std::vector<std::string>* Keys() = 0;
  virtual const std::vector<std::string>& Languages() const = 0;
  virtual std::string CurrentLanguage() = 0;
  virtual bool IsInited() const = 0;
};

}  // namespace LocalizeSpace
