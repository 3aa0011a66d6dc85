#include "app/localization/UILocalize.h"

#include <algorithm>

#include "app/localization/Localizator.h"
#include "app/localization/TextCase.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/ui/Label.h"

namespace LocalizeSpace {

bool UILocalize::isEnabled = true;

namespace {

size_t languageCount() {
  ILocalizator* service = Localizator::Instance();
  return service ? service->Languages().size() : 0;
}

}  // namespace

void UILocalize::onCreate() {
  InitFontNameList();
  InitFontSizeList();
  GetTextComponent();
  InitDefaults();
  applyFontsByLanguage();
}

void UILocalize::onEnable() {
  subscribe();
  if (!IsUsedStart) LocalizeWord();
}

void UILocalize::onStart() {
  IsUsedStart = true;
  LocalizeWord();
}

void UILocalize::onDisable() { unsubscribe(); }

// The destroy hook follows the disable hook only for an active label; one destroyed while its
// object was inactive has already unsubscribed, and one that never was is unsubscribed here.
void UILocalize::onDestroy() { unsubscribe(); }

void UILocalize::subscribe() {
  unsubscribe();
  subscription_ = Localizator::OnLanguageChanged.Subscribe(
      [this](ILocalizator* sender, const LanguageChangedArgs& args) { HandleLanguageChanged(sender, args); });
}

void UILocalize::unsubscribe() {
  if (subscription_ != 0) Localizator::OnLanguageChanged.Unsubscribe(subscription_);
  subscription_ = 0;
}

void UILocalize::HandleLanguageChanged(ILocalizator*, const LanguageChangedArgs&) {
  if (isEnabled) LocalizeWord();
}

std::vector<std::string>& UILocalize::LangFont() {
  if (langFont.empty()) langFont.assign(languageCount(), "");
  return langFont;
}

std::vector<int>& UILocalize::LangSize() {
  if (langSize.empty()) langSize.assign(languageCount(), 0);
  return langSize;
}

void UILocalize::InitFontNameList() {
  if (checkFont.empty()) checkFont.assign(languageCount(), false);
}

void UILocalize::InitFontSizeList() {
  if (checkSize.empty()) checkSize.assign(languageCount(), false);
}

void UILocalize::GetTextComponent() {
  TextCanvas = object().getComponent<qv::ui::Label>();
  isEnabled = true;
}

void UILocalize::InitDefaults() {
  if (!TextCanvas) return;
  DefaultFont = TextCanvas->font();
  DefaultSize = TextCanvas->fontSize();
}

std::string UILocalize::GetFont() const { return isEnabled && TextCanvas ? TextCanvas->font() : ""; }

int UILocalize::GetFontSize() const { return isEnabled && TextCanvas ? TextCanvas->fontSize() : -1; }

void UILocalize::applyFontsByLanguage() {
  // The lists can only be filled by position once the service knows its languages; a label made
  // before the service initialized tries again when it localizes.
  if (fontsApplied_ || fontByLanguage.empty()) return;
  ILocalizator* service = Localizator::Instance();
  if (!service || service->Languages().empty()) return;
  const std::vector<std::string>& codes = service->Languages();
  if (checkFont.size() < codes.size()) checkFont.resize(codes.size(), false);
  if (langFont.size() < codes.size()) langFont.resize(codes.size(), "");
  for (size_t i = 0; i < codes.size(); ++i) {
    auto it = fontByLanguage.find(codes[i]);
    if (it == fontByLanguage.end()) continue;
    checkFont[i] = true;
    langFont[i] = it->second;
  }
  fontsApplied_ = true;
}

std::string UILocalize::Capitalized(const std::string& word, Capitalization capitalize) {
  switch (capitalize) {
    case Capitalization::ToUpperCase:
      return TextCase::Upper(word);
    case Capitalization::ToLowerCase:
      return TextCase::Lower(word);
    case Capitalization::ToTitleCase:
      return TextCase::Title(word);
    case Capitalization::ToSentenceCase:
      return TextCase::Sentence(word);
    case Capitalization::None:
      break;
  }
  return word;
}

void UILocalize::LocalizeWord() {
  ILocalizator* service = Localizator::Instance();
  if (!service) return;
  applyFontsByLanguage();

  // A key the current language lacks is replaced for good by the list's first key, so a label
  // never stays blank once any word exists.
  if (!service->HasKey(Key)) {
    const std::vector<std::string>* keys = service->Keys();
    if (!keys) {
      qv::log::debug("Keys == null");
    } else if (!keys->empty()) {
      Key = keys->front();
    }
  }
  std::string word = Capitalized(service->GetWord(Key), Capitalize);

  size_t index = 0;
  if (service->IsInited()) {
    const std::vector<std::string>& codes = service->Languages();
    std::string current = service->CurrentLanguage();
    auto it = std::find(codes.begin(), codes.end(), current);
    if (it != codes.end()) index = static_cast<size_t>(it - codes.begin());
  } else {
    qv::log::error("Localizator is NOT ready!");
  }

  if (!TextCanvas) return;
  if (!LocalizeToString) TextCanvas->setText(word);
  LocalizedString = word;

  // An empty font entry or a size of 0 means "not set" for that language: the label keeps its
  // own font and size rather than losing its text.
  bool ownFont =
      index < checkFont.size() && checkFont[index] && index < langFont.size() && !langFont[index].empty();
  TextCanvas->setFont(ownFont ? langFont[index] : DefaultFont);
  bool ownSize =
      index < checkSize.size() && checkSize[index] && index < langSize.size() && langSize[index] > 0;
  TextCanvas->setFontSize(ownSize ? langSize[index] : DefaultSize);
}

}  // namespace LocalizeSpace
