#include "scenes/ios/FollowUsView.h"

#include "app/shell/UIFollowUs.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace qv::scenes {
namespace {
// In front of every panel of the main screen, so the backdrop takes the clicks outside the
// column and the icons draw over the pads. The button has a panel of its own over the top bar:
// the follow-us component puts the button's picture at depth 0, under the bar's own sprite.
constexpr int kPanelDepth = 100;
constexpr int kButtonPanelDepth = 2;
constexpr int kButtonDepth = 20;
}  // namespace

qv::Object* buildFollowUs(ScreenBuilder& b, qv::Object* parent, Box box) {
  qv::ui::Sprite* logo =
      b.sprite("FollowUsButton", parent, box, "logo-cyrcle", qv::Color::white(), kButtonDepth);
  logo->setAtlas(qv::UIFollowUs::kAtlas);
  qv::Object* button = &logo->object();
  button->addComponent<qv::ui::Panel>()->setDepth(kButtonPanelDepth);
  b.touchable(button);
  button->addComponent<qv::ui::Button>();

  // Six icons of the button's size, each in a slot of 0.16 of the column's height, unfolding
  // down from the button in the top bar.
  const float columnHeight = box.h / qv::UIFollowUs::kSlot;
  qv::Object* column = b.group("FollowUsContainer", parent, {box.x, box.y + box.h, box.w, columnHeight});
  column->addComponent<qv::ui::Panel>()->setDepth(kPanelDepth);

  auto* follow = button->addComponent<qv::UIFollowUs>();
  follow->ReContainer = column->getComponent<qv::ui::Widget>();
  follow->popupSide = qv::UIFollowUs::ListSide::Bottom;
  follow->popupWidth = 1.0f;
  return button;
}

}  // namespace qv::scenes
