#include "scenes/ios/SettingsView.h"

#include "app/loops/KeyboardKeySet.h"
#include "app/shell/BackButton.h"
#include "app/common/Texturer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/KeyMap.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/PressAction.h"

namespace qv::scenes {
namespace {

using namespace look;
using namespace layout;

// Over the transport, the tabs and the pad views, under the recordings panel (150) and the
// follow-us column (100): the follow-us button sits in the same bar and unfolds over it.
constexpr int kPanelDepth = 90;
constexpr Box kCloseButton{kScreenW - kMargin - 16 - 200, 150, 200, 60};

qv::Object* row(ScreenBuilder& b, qv::Object* panel, const char* name, Box box) {
  auto* back = b.sprite(name, panel, box, "rounded", kButton, kDepthPanel + 1);
  back->setType(qv::ui::SpriteType::Sliced);
  return &back->object();
}

}  // namespace

bool SettingsArea::shown() const { return object().activeSelf(); }

void SettingsArea::show(bool on) {
  if (on == shown()) return;
  object().setActive(on);
  if (!on) {
    // Closed by any way (its button, its key, CLOSE, the tour, the back key): its own entry
    // goes, wherever it sits, so that a panel opened over this one keeps the back key.
    BackButton::RemoveAction(backEntry_);
    backEntry_ = 0;
    return;
  }
  qv::Object* panel = &object();
  backEntry_ = BackButton::AddAction([this] { show(false); }, [panel] { return panel->activeSelf(); });
}

void SettingsArea::onDestroy() {
  if (backEntry_ != 0) BackButton::RemoveAction(backEntry_);
  backEntry_ = 0;
}

SettingsView buildSettings(ScreenBuilder& b, qv::Object* uiRoot) {
  SettingsView view;
  auto* backdrop = b.sprite("SettingsPanel", uiRoot, kSettingsPanel, "white", kPanel, kDepthPanel);
  view.panel = &backdrop->object();
  view.panel->addComponent<qv::ui::Panel>()->setDepth(kPanelDepth);
  b.touchable(view.panel);  // presses on the panel's empty parts stay off the controls under it
  auto* area = view.panel->addComponent<SettingsArea>();
  b.sprite("edge", view.panel, kSettingsPanel.sub(0, kSettingsPanel.h - 3, kSettingsPanel.w, 3), "white", kAccent,
           kDepthText);

  auto* title = b.caption("SettingsTitle", view.panel, kSettingsTitle, "SETTINGS", 40, kText, kDepthText);
  title->setAlignment(qv::ui::TextAlign::Left);
  auto* close = b.sprite("SettingsClose", view.panel, kCloseButton, "rounded", kButton, kDepthPanel + 1);
  close->setType(qv::ui::SpriteType::Sliced);
  b.touchable(&close->object());
  pressFeedback(&close->object(), kButton);
  close->object().addComponent<PressAction>([area] { area->show(false); });
  b.caption("caption", &close->object(), kCloseButton.inset(8), "CLOSE", 28, kText, kDepthText);

  view.tourRow = row(b, view.panel, "TourRow", kSettingsTourRow);
  auto* tourCaption = b.caption("caption", view.tourRow, kSettingsTourRow.sub(24, 20, 620, 70), "GUIDED TOUR", 34,
                                kText, kDepthText);
  tourCaption->setAlignment(qv::ui::TextAlign::Left);
  view.linkRow = row(b, view.panel, "LinkRow", kSettingsLinkRow);
  view.midiRow = row(b, view.panel, "MidiRow", kSettingsMidiRow);
  view.audioRow = row(b, view.panel, "AudioRow", kSettingsAudioRow);

  // The button in the preset bar.
  auto* base = b.sprite("SettingsButton", uiRoot->findChild("TopPanel"), kSettingsButton, kUnlitArt, Color::white(),
                        kDepthPanel + 1);
  base->setType(qv::ui::SpriteType::Sliced);
  qv::Object* button = &base->object();
  b.touchable(button);
  pressFeedback(button, Color::white());
  button->addComponent<PressAction>([area] { area->toggle(); });
  button->addComponent<KeyboardKeySet>(kSettingsKey.key);
  b.sprite("icon", button, kSettingsButton.inset(22), "icon-settings", kText, kDepthText);
  keyCorner(b, button, kSettingsButton, kSettingsKey.caption);

  view.panel->setActive(false);
  return view;
}

}  // namespace qv::scenes
