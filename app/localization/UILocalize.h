// A label that shows the word of one key in the current language (the localization service,
// Localizator), with an optional letter-case change and a font family and size per language.
// It localizes itself when it first becomes active and again on every OnLanguageChanged while
// it is enabled; a label disabled during a change keeps its old word until the next change.
//
// The per-language lists follow the positions of the service's Languages. A scene can also
// name fonts by language code (fontByLanguage), which fills those lists once the language list
// is known: that is how the Chinese and Japanese labels get a CJK font.
//
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/localization/LanguageChangedArgs.h"
#include "platform/engine/Component.h"

namespace qv::ui {
class Label;
}

namespace LocalizeSpace {

class ILocalizator;

class UILocalize : public qv::Component {
 public:
  enum class Capitalization {
    None = 0,
    ToUpperCase = 1,
    ToLowerCase = 2,
    ToTitleCase = 3,
    ToSentenceCase = 4
  };

  // While false the event does not reach the labels and GetFont / GetFontSize report nothing.
  static bool isEnabled;

  qv::ui::Label* TextCanvas = nullptr;
  std::string Key = "Yes";
  Capitalization Capitalize = Capitalization::None;
  std::vector<bool> checkFont;
  std::vector<bool> checkSize;
  int DefaultSize = 0;
  std::string DefaultFont;
  std::string LocalizedString;
  bool LocalizeToString = false;
  bool IsUsedStart = false;
  // Font family by language code, applied to the per-language lists (see the header comment).
  std::map<std::string, std::string> fontByLanguage;

  UILocalize() = default;
  explicit UILocalize(std::string key, Capitalization capitalize = Capitalization::None)
      : Key(std::move(key)), Capitalize(capitalize) {}

  void onCreate() override;
  void onEnable() override;
  void onStart() override;
  void onDisable() override;
  void onDestroy() override;

  void LocalizeWord();
  void HandleLanguageChanged(ILocalizator* sender, const LanguageChangedArgs& args);

  std::vector<std::string>& LangFont();
  std::vector<int>& LangSize();
  void InitFontNameList();
  void InitFontSizeList();
  void GetTextComponent();
  void InitDefaults();
  // The label's font family ("" when there is none or the class-wide switch is off), and its
  // size (-1 likewise).
  std::string GetFont() const;
  int GetFontSize() const;

  static std::string Capitalized(const std::string& word, Capitalization capitalize);

 private:
  void subscribe();
  void unsubscribe();
  void applyFontsByLanguage();

  std::vector<std::string> langFont;
  std::vector<int> langSize;
  int subscription_ = 0;
  bool fontsApplied_ = false;
};

}  // namespace LocalizeSpace
