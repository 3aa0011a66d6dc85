#include "scenes/ios/LinkView.h"

#include <cmath>
#include <string>

#include "app/link/LinkSync.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/PressAction.h"

namespace qv::scenes {
namespace {

using namespace look;
using namespace layout;

// Off, the button stands out from its row (which has the plain button colour) by a lighter shade.
constexpr Color kOffButton = Color::hex(0x2C3344);

// Shows what LinkSync knows, read every frame so that the button, a script and --link all show:
// the "On" or "Off" caption, the button's accent while on, the number of peers and the multiple
// of the session's tempo played.
class LinkLook : public qv::Component {
 public:
  app::LinkSync* sync = nullptr;
  qv::Object* onCaption = nullptr;
  qv::Object* offCaption = nullptr;
  qv::ui::Sprite* back = nullptr;
  qv::ui::Label* peers = nullptr;
  qv::ui::Label* multiple = nullptr;

  void onFrame() override {
    const bool on = sync && sync->on();
    const int count = sync ? sync->peers() : 0;
    const double times = sync && on ? sync->multiple() : 1;
    if (on == on_ && count == peers_ && times == multiple_) return;
    on_ = on;
    peers_ = count;
    multiple_ = times;
    onCaption->setActive(on);
    offCaption->setActive(!on);
    back->setColor(on ? Color{kAccent.r * 0.45f, kAccent.g * 0.45f, kAccent.b * 0.45f, 1} : kOffButton);
    peers->setText(std::to_string(count));
    peers->setColor(on ? kText : kMuted);
    multiple->object().setActive(times != 1);
    if (times != 1) multiple->setText(multipleText(times));
  }

 private:
  // "x2", "x4" above the session's tempo, "x1/2", "x1/4" below it.
  static std::string multipleText(double times) {
    if (times >= 1) return "x" + std::to_string(int(std::lround(times)));
    return "x1/" + std::to_string(int(std::lround(1 / times)));
  }

  bool on_ = true;
  int peers_ = -1;
  double multiple_ = 0;
};

}  // namespace

qv::Object* buildLinkRow(ScreenBuilder& b, qv::Object* uiRoot) {
  qv::Object* row = uiRoot ? uiRoot->findChild("SettingsPanel/LinkRow") : nullptr;
  if (!row) return nullptr;
  const Box r = kSettingsLinkRow;
  // The sync runs while the settings panel is closed, so it sits on an object of its own that
  // stays active.
  qv::Object* holder = uiRoot->runtime().createObject("LinkSync", uiRoot);
  auto* sync = holder->addComponent<app::LinkSync>();

  auto* title = b.caption("caption", row, r.sub(24, 20, 330, 70), "ABLETON LINK", 34, kText, kDepthText);
  title->setAlignment(qv::ui::TextAlign::Left);

  auto* peersCaption = b.caption("peersCaption", row, r.sub(370, 12, 190, 40), "CONNECTED", 24, kMuted, kDepthText);
  peersCaption->setAlignment(qv::ui::TextAlign::Left);
  auto* peers = b.label("LinkPeers", row, r.sub(370, 54, 190, 44), "0", 32, kMuted, kDepthText, true);
  peers->setAlignment(qv::ui::TextAlign::Left);

  auto* multiple = b.label("LinkMultiple", row, r.sub(578, 28, 220, 54), "x1", 30, kAccent, kDepthText, true);
  multiple->object().setActive(false);

  const Box buttonBox = r.sub(r.w - 24 - 200, 15, 200, 80);
  auto* back = b.sprite("LinkButton", row, buttonBox, "rounded", kOffButton, kDepthPanel + 2);
  back->setType(qv::ui::SpriteType::Sliced);
  qv::Object* button = &back->object();
  b.touchable(button);
  button->addComponent<PressAction>([sync] { sync->toggle(); });
  auto* onCaption = b.caption("On", button, buttonBox.inset(8), "ON", 30, kText, kDepthText + 1);
  auto* offCaption = b.caption("Off", button, buttonBox.inset(8), "OFF", 30, kText, kDepthText + 1);

  auto* look = row->addComponent<LinkLook>();
  look->sync = sync;
  look->onCaption = &onCaption->object();
  look->offCaption = &offCaption->object();
  look->back = back;
  look->peers = peers;
  look->multiple = multiple;
  onCaption->object().setActive(false);
  return button;
}

}  // namespace qv::scenes
