/*
 * Brings up one localization service per runtime and answers lookups from the word list it loaded
 * last. Creation registers the service by its object's name, makes it the instance and runs Init,
 * which builds a parser, reads the language codes, resolves the current one against them and has
 * the parser fill both word lists. Every load ends the same way: the key list is rebuilt from
 * LocalizedWords, then the event is raised, so handlers see finished lists. The instance,
 * settings, debug language and subscribers are class-wide and are dropped together when the
 * instance goes.
 */
#include "app/localization/Localizator.h"

#include <algorithm>

#include "app/localization/CsvParser.h"
#include "app/localization/LanguageCodes.h"
#include "app/localization/TextCase.h"
#include "app/localization/WebLanguageParser.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/storage/Settings.h"

namespace LocalizeSpace {

std::map<std::string, Localizator*> Localizator::Undestoyable;
LanguageChangedEvent Localizator::OnLanguageChanged;
ILocalizator* Localizator::instance = nullptr;
// Empty means not determined yet; the getter fills it on first use.
std::string Localizator::debugLanguage;
qv::Settings* Localizator::settings_ = nullptr;
std::vector<Localizator*> Localizator::live_;

Localizator::Localizator() { live_.push_back(this); }

Localizator::~Localizator() {
  std::erase(live_, this);
  // A service that never reached its destroy hook (made without a scene object) still must not
  // leave itself behind as the instance.
  if (instance == this) clearClassState();
}

void Localizator::onCreate() {
  // A source set earlier through UseSources wins over the runtime's resources.
  if (!source_) {
    if (auto* resources = runtime().service<qv::Resources>()) {
      source_ = [resources](const std::string& path) { return resources->text(path); };
    }
  }
  app_ = &runtime().app();
  // A duplicate stops here, before it can replace the instance or settings of the service already
  // registered.
  if (!Undestroy()) return;
  // Settings and instance must be in place before Init: a debug language asked for without
  // settings is remembered as "EN", and handlers of the event Init raises may call Instance().
  settings_ = runtime().service<qv::Settings>();
  instance = this;
  if (!isInited) Init();
}

void Localizator::onDestroy() {
  // Matches by pointer, not by name, so a duplicate being destroyed leaves the registered
  // service's entry alone.
  std::erase_if(Undestoyable, [this](const auto& entry) { return entry.second == this; });
  if (instance == this) clearClassState();
}

void Localizator::clearClassState() {
  // The registry, the instance, the debug language and the event's subscribers all belong to
  // this service: left behind they would point into a destroyed scene, and a second runtime
  // (the next test world) would find this service's labels subscribed.
  Undestoyable.clear();
  instance = nullptr;
  debugLanguage.clear();
  settings_ = nullptr;
  // Ids keep counting after a reset, so a late Unsubscribe with an old id cannot remove a new
  // subscriber.
  OnLanguageChanged.Reset();
}

bool Localizator::Undestroy() {
  const std::string& name = object().name();
  if (Undestoyable.count(name) != 0) {
    runtime().destroy(&object());
    return false;
  }
  Undestoyable[name] = this;
  object().dontDestroyOnLoad();
  return true;
}

void Localizator::UseSources(TextSource source, qv::Settings* settings) {
  source_ = std::move(source);
  settings_ = settings;
}

std::optional<std::string> Localizator::ResourceText(const std::string& path) const {
  if (!source_) return std::nullopt;
  return source_(path);
}

std::string Localizator::deviceLanguage() const {
  if (fixedSystemLanguage_) return *fixedSystemLanguage_;
  // "Unknown" has no code of its own, so it becomes "XX" and, unless the list offers "XX", the
  // default language.
  return app_ ? app_->systemLanguage() : "Unknown";
}

// --- Class-wide access --------------------------------------------------------------------

ILocalizator* Localizator::Instance() {
  // The fallback choice is remembered until a service registers in onCreate or the chosen one is
  // destroyed.
  if (!instance) {
    for (Localizator* l : live_) {
      if (!l->destroyed()) {
        instance = l;
        break;
      }
    }
  }
  return instance;
}

void Localizator::ReInit() {
  qv::log::debug("ReInit Dictionary");
  if (ILocalizator* service = Instance()) service->Init();
}

void Localizator::AddWord() {
  if (ILocalizator* service = Instance()) service->AddNewWord();
}

void Localizator::DeleteWord() {
  if (ILocalizator* service = Instance()) service->EraseWord();
}

std::string Localizator::DebugLanguage() {
  if (debugLanguage.empty()) debugLanguage = settings_ ? settings_->getString("debugLanguageS", "EN") : "EN";
  return debugLanguage;
}

void Localizator::DebugLanguage(const std::string& lang) { debugLanguage = lang; }

void Localizator::SetDebugLanguage(const std::string& lang) {
  DebugLanguage(lang);
  if (settings_) {
    settings_->setString("debugLanguageS", debugLanguage);
    settings_->save();
  }
  ILocalizator* service = Instance();
  if (service) service->SetLanguage(DebugLanguage());
  // SetLanguage has already raised the event with the code it resolved; this raise carries the
  // debug code itself and happens even without a service, with a null sender.
  OnLanguageChanged.Raise(service, LanguageChangedArgs(DebugLanguage()));
}

// --- Loading ------------------------------------------------------------------------------

void Localizator::Init() {
  // A fresh parser on every initialization: one left busy by a failed load is replaced.
  if (ParserIndex == 0) {
    LanguageParser = std::make_unique<WebLanguageParser>(*this);
  } else if (ParserIndex == 1) {
    LanguageParser = std::make_unique<CsvParser>(*this);
  }
  // The codes must be read before the current language is chosen, because GetLanguage searches
  // them.
  if (LanguageParser) LanguageParser->LoadLanguages();
  current = IsSteam ? GetSteamLanguage() : GetLanguage(true, SystemLanguage());
  if (LanguageParser) {
    LanguageParser->LoadLocalization(defaultLanguage, true);
    LanguageParser->LoadLocalization(CurrentLanguage(), false);
  }
  keys = GetKeys();
  keysBuilt_ = true;
  // Set before the raise: a handler that calls GetWord while the list is empty would otherwise
  // start Init again.
  isInited = true;
  OnLanguageChanged.Raise(this, LanguageChangedArgs(CurrentLanguage()));
}

// Reuses the existing parser, so one left busy by a failed load returns at once and the word lists
// stay as they were; only Init replaces it.
void Localizator::SetLanguage() {
  if (LanguageParser) {
    LanguageParser->LoadLocalization(defaultLanguage, true);
    LanguageParser->LoadLocalization(CurrentLanguage(), false);
  }
  keys = GetKeys();
  keysBuilt_ = true;
  OnLanguageChanged.Raise(this, LanguageChangedArgs(CurrentLanguage()));
}

void Localizator::SetLanguage(const SystemLanguage& language) {
  current = GetLanguage(false, language);
  SetLanguage();
}

void Localizator::SetLanguage(const std::string& language) {
  current = GetLanguage(language);
  SetLanguage();
}

// With device true, slang is ignored. "Chinese (simplified)" gives "ZH", which is kept if listed
// and otherwise becomes the default.
std::string Localizator::GetLanguage(bool device, const SystemLanguage& slang) {
  std::string name = device ? deviceLanguage() : slang.name;
  return GetLanguage(LanguageCodes::ForSystemLanguage(name));
}

std::string Localizator::GetLanguage(const std::string& slang) {
  // The comparison is exact: "en" does not match "EN" and yields the default language.
  auto it = std::find(languages.begin(), languages.end(), slang);
  return it == languages.end() ? defaultLanguage : *it;
}

std::vector<std::string> Localizator::GetLanguages() {
  if (!LanguageParser) return {};
  return LanguageParser->GetLanguages().value_or(std::vector<std::string>{});
}

// --- Lookups ------------------------------------------------------------------------------

std::string Localizator::GetWord(const std::string& key) {
  // An empty service initializes once. When even that left it empty (no word file, or none
  // with a word), a lookup does not load the files again: the failure has been logged, and
  // loading once per lookup repeated it for every label on every frame.
  if (LocalizedWords.empty() && !initInLookup_ && !isInited) {
    initInLookup_ = true;
    Init();
    initInLookup_ = false;
  }
  // DefaultWords is not consulted. A key whose word is empty also returns "", but without the
  // warning.
  if (const KeyWord* found = wordIndex_.find(LocalizedWords, key)) return found->Word;
  qv::log::warning("Wrong Key!");
  return "";
}

// Checks the key list of the last load and, unlike GetWord, never starts an initialization.
bool Localizator::HasKey(const std::string& key) {
  const std::vector<std::string>* list = Keys();
  if (!list) return false;
  return keyIndex_.contains(*list, key);
}

std::vector<std::string> Localizator::GetKeys() {
  std::vector<std::string> out;
  if (LocalizedWords.empty()) {
    qv::log::warning(std::to_string(LocalizedWords.size()));
    return out;
  }
  out.reserve(LocalizedWords.size());
  for (const KeyWord& kw : LocalizedWords) out.push_back(kw.Key);
  return out;
}

const std::vector<std::string>* Localizator::Keys() {
  if (!keysBuilt_ || keys.empty()) qv::log::warning("No Keys yet!");
  // After a load that found no words this is a pointer to an empty list, not null. The next load
  // replaces the contents behind it.
  return keysBuilt_ ? &keys : nullptr;
}

std::string Localizator::CurrentLanguage() {
  if (current.empty()) qv::log::warning("current language is empty!");
  return current;
}

void Localizator::AddNewWord() {
  // Init is run to obtain a parser, but it also loads the words and raises the event. The parser
  // can still be null afterwards if ParserIndex is neither 0 nor 1.
  if (!LanguageParser) Init();
  if (LanguageParser) LanguageParser->AddWord();
}

void Localizator::EraseWord() {
  if (!LanguageParser) Init();
  if (LanguageParser) LanguageParser->DeleteWord();
}

}  // namespace LocalizeSpace
