// The localization service: the words of the interface in the default language and in the
// current one, read through one of two parsers (ParserIndex 0: one word file per language,
// WebLanguageParser; 1: one table of all languages, CsvParser). It takes the current language
// from the system language when it initializes and raises OnLanguageChanged after every load.
// Screens ask for words by key through Instance()->GetWord(key); UILocalize labels follow the
// event.
//
// One service lives on a scene object kept across scene loads; a second object of the same name
// (the scene loaded again) destroys itself on creation. The class-wide state (the registry of
// kept service objects, the instance, the debug language, the event's subscribers) belongs to
// the registered service and is cleared when it is destroyed, so the next runtime starts clean.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/localization/ILanguageParser.h"
#include "app/localization/ILocalizator.h"
#include "app/localization/KeyIndex.h"
#include "app/localization/KeyWord.h"
#include "app/localization/LanguageChangedEvent.h"
#include "platform/engine/Component.h"

namespace qv {
class Application;
class Settings;
}  // namespace qv

namespace LocalizeSpace {

class Localizator : public qv::Component, public ILocalizator {
 public:
  // Where text resources come from: the runtime's Resources service unless one is set.
  using TextSource = std::function<std::optional<std::string>(const std::string& path)>;

  static std::map<std::string, Localizator*> Undestoyable;
  static LanguageChangedEvent OnLanguageChanged;

  // Scene values.
  std::unique_ptr<ILanguageParser> LanguageParser;
  int ParserIndex = 0;
  bool IsSteam = false;
  std::string defaultLanguage = "EN";

  std::vector<KeyWord> DefaultWords;
  std::vector<KeyWord> LocalizedWords;

  Localizator();
  ~Localizator() override;

  void onCreate() override;
  void onDestroy() override;

  // --- ILocalizator -----------------------------------------------------------------------
  void SetLanguage(const SystemLanguage& language) override;
  void SetLanguage(const std::string& language) override;
  void Init() override;
  std::string GetWord(const std::string& key) override;
  std::vector<std::string> GetLanguages() override;
  bool HasKey(const std::string& key) override;
  void AddNewWord() override;
  void EraseWord() override;
  const std::vector<std::string>* Keys() override;
  const std::vector<std::string>& Languages() const override { return languages; }
  std::string CurrentLanguage() override;
  bool IsInited() const override { return isInited; }

  // --- The rest of the service ------------------------------------------------------------
  // The registered service; before one registers, the first live Localizator (not initialized
  // by this lookup). nullptr when there is none.
  static ILocalizator* Instance();
  static void ReInit();
  static void AddWord();
  static void DeleteWord();
  // The developer's fallback language (stored "debugLanguageS", "EN" when unset).
  static std::string DebugLanguage();
  static void DebugLanguage(const std::string& lang);
  // Stores `lang` as the debug language, switches to it and raises the event once more.
  static void SetDebugLanguage(const std::string& lang);

  // Reload of both word lists in the current language.
  void SetLanguage();
  std::vector<std::string> GetKeys();
  // The code in Languages for a system language (the device's when `device` is true).
  std::string GetLanguage(bool device, const SystemLanguage& slang);
  // The entry of Languages equal to `slang`, else the default language.
  std::string GetLanguage(const std::string& slang);
  std::string GetSteamLanguage() const { return ""; }

  void CurrentLanguage(const std::string& code) { current = code; }
  const std::string& DefaultLanguage() const { return defaultLanguage; }
  void DefaultLanguage(const std::string& code) { defaultLanguage = code; }
  void Languages(std::vector<std::string> codes) { languages = std::move(codes); }

  // For the parsers: true the first time a fault of `file` is to be reported by this service,
  // false after that (the default and the current language often read the same file).
  bool FirstReportOf(const std::string& file) { return reported_.insert(file).second; }
  // For the parsers: a text resource by path without extension.
  std::optional<std::string> ResourceText(const std::string& path) const;
  // Tests and fuzzing run the service without a runtime: text from `source`, stored settings
  // from `settings` (may be nullptr: the debug language is then "EN").
  void UseSources(TextSource source, qv::Settings* settings);
  // The system language Init takes as the device's, instead of the runtime's.
  void UseSystemLanguage(SystemLanguage language) { fixedSystemLanguage_ = std::move(language.name); }

 private:
  bool Undestroy();
  std::string deviceLanguage() const;
  void clearClassState();

  static ILocalizator* instance;
  static std::string debugLanguage;
  static qv::Settings* settings_;
  static std::vector<Localizator*> live_;  // constructed services, oldest first

  bool isInited = false;
  std::string current;
  std::vector<std::string> languages;
  std::vector<std::string> keys;
  bool keysBuilt_ = false;
  // GetWord initializes a service that never was (once, however many lookups come): a label's
  // handler that looks its word up again while that initialization raises the event must not
  // start another.
  bool initInLookup_ = false;
  std::set<std::string> reported_;
  // Lookups by key without a walk through the list (see KeyIndex).
  KeyIndex wordIndex_;
  KeyIndex keyIndex_;
  TextSource source_;
  std::optional<std::string> fixedSystemLanguage_;  // instead of the runtime's (tests, fuzzing)
  const qv::Application* app_ = nullptr;
};

}  // namespace LocalizeSpace
