#include "scenes/ios/Controls.h"

#include "app/loops/KeyboardKeySet.h"
#include "app/loops/keyLabelScr.h"
#include "app/common/StateAndPanels.h"
#include "app/common/Texturer.h"
#include "app/common/labelColor.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/ui/DragScrollView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/KeyClick.h"
#include "scenes/ios/Layout.h"

namespace qv::scenes {

using namespace layout;

void keyCorner(ScreenBuilder& b, qv::Object* o, Box box, const char* caption) {
  auto* k = b.label("key", o, box.sub(box.w - 66, 6, 58, 22), caption, 16, look::kMuted, kDepthText, true);
  k->setAlignment(qv::ui::TextAlign::Right);
  k->setMultiLine(false);
  b.translated(k);
  k->object().addComponent<keyLabelScr>();
}

void pressFeedback(qv::Object* o, Color normal) {
  auto* button = o->addComponent<qv::ui::Button>();
  button->setDefaultColor(normal);
  button->setHoverColor(lerp(normal, Color::white(), 0.06f));
  button->setPressedColor(lerp(normal, Color::white(), 0.3f));
  button->setDuration(0.12f);
}

Box buildListRowBase(ScreenBuilder& b, qv::Object& root, float rowW, float rowH) {
  const Box row{layout::kMargin, layout::kScreenH / 2 - rowH / 2, rowW, rowH};
  root.addComponent<qv::ui::Widget>(static_cast<int>(row.w), static_cast<int>(row.h));
  root.setTag("demos");
  root.addComponent<qv::AudioSource>();
  auto* back = b.sprite("Background", &root, row.inset(4), "rounded", look::kPanel, kDepthPanel + 5);
  b.touchable(&back->object());
  back->object().addComponent<qv::ui::DragScrollView>();
  return row;
}

qv::Object* buildButton(ScreenBuilder& b, qv::Object* parent, const std::string& name, Box box,
                        const std::string& icon, const std::string& caption, const KeyBinding& key) {
  auto* base = b.sprite(name, parent, box, "rounded", look::kButton, kDepthPanel + 1);
  qv::Object* o = &base->object();
  b.touchable(o);
  pressFeedback(o, look::kButton);
  o->addComponent<KeyboardKeySet>(key.key);
  // Icon and caption are one block centred on the button; the key label sits in the corner,
  // so showing or hiding it moves nothing.
  const float top = (box.h - 40 - 4 - 28) / 2 + 4;
  b.sprite("icon", o, box.sub((box.w - 40) / 2, top, 40, 40), icon, look::kText, kDepthText);
  b.caption("caption", o, box.sub(8, top + 44, box.w - 16, 28), caption, 24, look::kText, kDepthText);
  keyCorner(b, o, box, key.caption);
  return o;
}

qv::Object* buildLitButton(ScreenBuilder& b, qv::Object* parent, const std::string& name, Box box,
                           const std::string& icon, const std::string& caption, const KeyBinding* key,
                           LitKind kind) {
  // White tint: the art carries its own colours, lit and unlit.
  auto* base = b.sprite(name, parent, box, kUnlitArt, Color::white(), kDepthPanel + 1);
  base->setType(qv::ui::SpriteType::Sliced);
  qv::Object* o = &base->object();
  b.touchable(o);
  pressFeedback(o, Color::white());
  // Switches act on press, tabs on click: a key does what a touch does.
  if (key && kind == LitKind::Texturer) o->addComponent<KeyboardKeySet>(key->key);
  if (key && kind == LitKind::StateAndPanels) o->addComponent<KeyClick>(key->key);

  const bool texturer = kind == LitKind::Texturer;
  const Color textColour = texturer ? look::kUnlitText : look::kText;
  qv::ui::Label* text = nullptr;
  if (box.h >= 100) {
    // Tall enough for the icon over the caption (the tools, the effect switches): the caption
    // gets the button's whole width, which the longer languages' words need.
    const float top = (box.h - 40 - 4 - 30) / 2;
    b.sprite("icon", o, box.sub((box.w - 40) / 2, top, 40, 40), icon, look::kText, kDepthText);
    text = b.caption("caption", o, box.sub(8, top + 44, box.w - 16, box.h - top - 44 - 4), caption, 26, textColour,
                     kDepthText);
  } else {
    // Icon and caption sit together as one centred line; the key label in the corner. The
    // caption's box is the button's height: a word that does not fit on one line takes a
    // second inside the button.
    const float iconSize = std::min(44.0f, box.h - 40);
    const float textH = box.h - 12;
    const float top = (box.h - textH) / 2;
    b.sprite("icon", o, box.sub(16, (box.h - iconSize) / 2, iconSize, iconSize), icon, look::kText, kDepthText);
    const float textX = 16 + iconSize + 6;
    text = b.caption("caption", o, box.sub(textX, top, box.w - textX - 12, textH), caption, 26, textColour, kDepthText);
  }
  if (key) keyCorner(b, o, box, key->caption);

  if (texturer) {
    // The caption's colour follows the light (labelColor on the caption, Texturer on its parent).
    auto* tint = text->object().addComponent<labelColor>();
    tint->on = look::kLitText;
    auto* image = o->addComponent<Texturer>(kUnlitArt, kLitArt, false);
    image->changed.add([tint](bool on) { on ? tint->On() : tint->Off(); });
  } else {
    o->addComponent<StateAndPanels>(kLitArt);
  }
  return o;
}

}  // namespace qv::scenes
