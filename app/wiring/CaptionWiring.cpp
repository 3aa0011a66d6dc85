/*
 * Turns a pad's caption into a lowercase key and either binds the label to it through one
 * UILocalize component, reused on later calls, or removes that component when the key has no
 * translation.
 */
#include "app/wiring/CaptionWiring.h"

#include <cctype>

#include "app/localization/LanguageFonts.h"
#include "app/localization/Localizator.h"
#include "app/localization/UILocalize.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::app::wiring {

void localizePadCaption(qv::Object& label, const std::string& caption) {
  using LocalizeSpace::UILocalize;
  std::string key = "group.";
  // The unsigned char cast keeps tolower defined for negative char values, such as UTF-8 bytes;
  // "BEAT" gives "group.beat".
  for (char c : caption) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto* l10n = LocalizeSpace::Localizator::Instance();
  auto* current = label.getComponent<UILocalize>();
  if (!l10n || caption.empty() || !l10n->HasKey(key)) {
    // A caption of the pack's own: no translation may write over it later.
    if (current) label.runtime().destroy(current);
    return;
  }
  if (!current) {
    current = label.addComponent<UILocalize>(key, UILocalize::Capitalization::ToUpperCase);
    current->fontByLanguage = LocalizeSpace::LanguageFonts::Shipped();
  }
  current->Key = key;
  current->LocalizeWord();
}

}  // namespace qv::app::wiring
