/*
 * Builds a hidden quit question and connects the back key to whatever is open on the main screen.
 * BackButton's askBeforeQuit shows the question, and only its confirm button calls
 * BackButton::Quit; cancel and the shade hide it again. Each panel found is registered with
 * BackKeyPanels as a pair of functions, one telling whether it shows and one closing it. The
 * panels are looked up once, during the build, so they must exist before buildBackKey runs, and
 * the stored functions keep plain pointers to them.
 */
#include "scenes/ios/QuitDialog.h"

#include "app/loops/AllAudioRecorder.h"
#include "app/ownsounds/Messenger.h"
#include "app/recording/RecPanel_Scr.h"
#include "app/shell/BackButton.h"
#include "app/shell/BackKeyPanels.h"
#include "app/shell/UIFollowUs.h"
#include "app/shell/tutorialDJ.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenPosition.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/DemoList.h"
#include "scenes/ios/Layout.h"

namespace qv::scenes {
namespace {

using namespace look;
using namespace layout;

// Over everything, the recordings panel (150) and its dialog (160) included.
constexpr int kDialogDepth = 200;
// Equal margins of 190 on both sides, as 380 is taken from the screen width.
constexpr Box kQuitBox{190, 760, kScreenW - 380, 340};

qv::Object* dialogButton(ScreenBuilder& b, qv::Object* parent, const char* name, Box box, const char* caption,
                         Color colour, std::function<void()> act) {
  auto* base = b.sprite(name, parent, box, "rounded", colour, kDepthPanel + 1);
  qv::Object* o = &base->object();
  b.touchable(o);
  pressFeedback(o, colour);
  b.caption("caption", o, box.inset(10), caption, 32, kText, kDepthText);
  // On the click (the release over the button), as a desktop dialog's buttons act.
  o->addComponent<qv::ui::Button>()->onClickCallbacks.add(std::move(act));
  return o;
}

QuitQuestion* buildQuitDialog(ScreenBuilder& b, qv::Object* uiRoot) {
  qv::Object* dialog = b.group("QuitDialog", uiRoot, {0, 0, kScreenW, kScreenH});
  dialog->addComponent<qv::ui::Panel>()->setDepth(kDialogDepth);
  auto* question = dialog->addComponent<QuitQuestion>();
  // The shade takes every touch outside the box: a tap there keeps the mix going.
  auto* shade = b.sprite("Shade", dialog, {0, 0, kScreenW, kScreenH}, "white", Color{0, 0, 0, 0.6f}, 0);
  b.touchable(&shade->object());
  shade->object().addComponent<qv::ui::Button>()->onClickCallbacks.add([question] { question->show(false); });
  b.sprite("Box", dialog, kQuitBox, "rounded", kPanel, kDepthPanel);
  b.caption("Question", dialog, kQuitBox.sub(40, 40, kQuitBox.w - 80, 80), "QUIT?", 48, kText, kDepthText);
  // Three gaps of 40 (left, middle, right) make the 120, so the second button starts at 80 + w.
  // The 110 high buttons at 190 end 40 above the box's lower edge.
  const float w = (kQuitBox.w - 120) / 2;
  dialogButton(b, dialog, "QuitConfirm", kQuitBox.sub(40, 190, w, 110), "QUIT", Color::hex(0x8A2A2A),
               [] { BackButton::Quit(); });
  dialogButton(b, dialog, "QuitCancel", kQuitBox.sub(80 + w, 190, w, 110), "CANCEL", kButton,
               [question] { question->show(false); });
  // Hidden only after everything is built; QuitQuestion then switches the whole group, shade
  // included.
  dialog->setActive(false);
  return question;
}

bool tweenShows(const qv::ui::Tween* tween) {
  // A tween running backwards counts as hidden at once, though its panel may still be partly
  // visible, so a panel already closing is not reported as open. isPlaying covers the start of an
  // opening, where factor is still 0. A null tween counts as hidden.
  return tween && tween->direction() == qv::ui::Tween::Direction::Forward && (tween->isPlaying() || tween->factor() > 0);
}

// The first component of its kind on any object, shown or hidden.
template <class T>
T* anyComponent(qv::Runtime& rt) {
  for (qv::Object* o : rt.allObjectsInOrder())
    if (T* t = o->getComponent<T>()) return t;
  // Callers take null as "not on this screen" and register nothing.
  return nullptr;
}

}  // namespace

void QuitQuestion::show(bool on) { object().setActive(on); }

bool QuitQuestion::shown() const { return object().activeSelf(); }

void buildBackKey(ScreenBuilder& b, qv::Object* uiRoot, AllAudioRecorder* controller) {
  qv::Runtime& rt = uiRoot->runtime();
  QuitQuestion* quit = buildQuitDialog(b, uiRoot);
  // The main screen's own action, at the bottom of the stack: ask before the mix ends.
  if (auto* back = anyComponent<BackButton>(rt)) back->askBeforeQuit = [quit] { quit->show(true); };

  auto* panels = uiRoot->addComponent<app::BackKeyPanels>();
  if (auto* follow = anyComponent<qv::UIFollowUs>(rt))
      panels->watch("the follow-us column", [follow] { return follow->showing; }, [follow] { follow->Close(); });
  if (auto* tour = anyComponent<tutorialDJ>(rt))
      panels->watch("the guided tour", [tour] { return tour->showing(); }, [tour] { tour->hideTutor(); });
  if (controller && controller->RecPanel && controller->RecPanel->object().childCount() > 0) {
    // The slide sits on the panel's first child, hence the childCount check above. Without a tween
    // there, tweenShows stays false and the panel is not reported as shown.
    auto* slide = controller->RecPanel->object().child(0)->getComponent<qv::ui::TweenPosition>();
    panels->watch(
        "the recordings panel", [controller, slide] { return controller->panelOpen() && tweenShows(slide); },
        [controller] { controller->CloseRecPanel(); });
  }
  if (auto* demos = anyComponent<DemoList>(rt))
    panels->watch("the demo tracks", [demos] { return demos->shown(); }, [demos] { demos->Hide(); });
  // Closing plays the fade in reverse, which tweenShows no longer counts as shown.
  if (auto* list = anyComponent<RecPanel_Scr>(rt))
    if (qv::ui::TweenAlpha* fade = list->deleteMessenger)
      panels->watch("the delete dialog", [fade] { return tweenShows(fade); }, [fade] { fade->playReverse(); });
  if (auto* messages = anyComponent<Messenger>(rt))
    panels->watch("the message box", [messages] { return messages->shown(); }, [messages] { messages->Off(); });
  panels->watch("the quit dialog", [quit] { return quit->shown(); }, [quit] { quit->show(false); });
}

}  // namespace qv::scenes
