/*
 * Builds two parts for device rows: a capitalised word looked up by key, and a drop-down whose
 * face, list component and value label are wired together here.
 */
#include "scenes/ios/SettingsRowParts.h"

#include "app/localization/Localizator.h"
#include "app/localization/TextCase.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/Layout.h"

namespace qv::scenes {

using namespace look;
using namespace layout;

std::string upperWord(const char* key, const char* english) {
  auto* words = LocalizeSpace::Localizator::Instance();
  // A missing localizator and a key with no word both end in an empty string, so either way the
  // English text is used and capitalised too.
  std::string w = words ? words->GetWord(key) : std::string();
  return LocalizeSpace::TextCase::Upper(w.empty() ? english : w);
}

qv::ui::PopupList* choiceList(ScreenBuilder& b, qv::Object* row, const char* name, Box box) {
  auto* face = b.sprite(name, row, box, "rounded", kBackground, kDepthPanel + 2);
  face->setType(qv::ui::SpriteType::Sliced);
  b.touchable(&face->object());
  auto* list = face->object().addComponent<qv::ui::PopupList>();
  list->fontSize = 26;
  list->itemHeight = 56;
  list->font = "Arial";
  auto* text = b.label("value", &face->object(), box.inset(8), "", 26, kText, kDepthText);
  // The value stays on one line, since its box is just the face inset by 8.
  text->setMultiLine(false);
  // The list is handed this label, which starts empty, to show the choice in.
  list->setTextLabel(text);
  return list;
}

}  // namespace qv::scenes
