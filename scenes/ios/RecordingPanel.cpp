#include "scenes/ios/RecordingPanel.h"

#include <filesystem>
#include <unordered_set>

#include "app/localization/Localizator.h"
#include "app/loops/AllAudioRecorder.h"
#include "app/loops/KeyboardKeySet.h"
#include "app/recording/AudioListenerRecorder.h"
#include "app/recording/RecPanel_Scr.h"
#include "app/recording/RecTrack.h"
#include "app/recording/press.h"
#include "app/shell/AnimationButton.h"
#include "platform/engine/Object.h"
#include "platform/engine/Application.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenPosition.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/DemoList.h"
#include "scenes/ios/KeyClick.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/PressAction.h"
#include "scenes/ios/ScreenBuilder.h"

namespace qv::scenes {
namespace {

using namespace look;
using namespace layout;

// The panel's own layout (virtual-screen pixels).
constexpr int kPanelDepth = 150;  // above every view and the follow-us column
constexpr int kDialogDepth = 160;
// Steps a second of the record button's ambient shine and pulse.
constexpr float kRecordPulseRate = 5;
constexpr Box kTitle{40, 40, 460, 100};
constexpr Box kDemosButton{520, 48, 160, 84};
constexpr Box kInfoButton{700, 48, 160, 84};
constexpr Box kCloseButton{880, 48, 176, 84};
constexpr Box kListArea{0, 170, kScreenW, 1580};
constexpr float kRowW = kScreenW - 2 * kMargin, kRowH = 190;
constexpr Box kMessage{24, 1770, kScreenW - 48, 120};
constexpr Box kDialog{90, 700, 900, 460};
constexpr float kSlideSeconds = 0.35f;

const Color kRecordRed = Color::hex(0xFF4D5E);

// The folder the recordings go to, as an absolute path: the one the last recording was
// written to, else the one the next will be.
std::string recordingsFolderText(AllAudioRecorder& controller) {
  namespace fs = std::filesystem;
  fs::path folder;
  if (auto* recorder = controller.object().getComponent<AudioListenerRecorder>(); recorder && !recorder->filedir.empty())
    folder = recorder->filedir;
  else
    folder = AudioListenerRecorder::recordingsFolder(controller.runtime().app());
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec);
  return (ec ? folder : absolute).lexically_normal().string();
}

// A button with a caption only: a rounded panel that runs `act` on press.
qv::Object* textButton(ScreenBuilder& b, qv::Object* parent, const char* name, Box box, const char* caption,
                       Color colour, std::function<void()> act, int depth = kDepthPanel + 1) {
  auto* base = b.sprite(name, parent, box, "rounded", colour, depth);
  qv::Object* o = &base->object();
  b.touchable(o);
  pressFeedback(o, colour);
  b.caption("caption", o, box.inset(10), caption, 30, kText, depth + 1);
  if (act) o->addComponent<PressAction>(std::move(act));
  return o;
}

// One row of the list, built when the list is: the template's root stands for the whole
// virtual screen, so the row's boxes are given around the screen's centre.
void buildRow(qv::Runtime& rt, qv::Object& root) {
  ScreenBuilder b(rt, root);
  const Box row = buildListRowBase(b, root, kRowW, kRowH);

  auto* play = b.sprite("PlayButton", &root, row.sub(24, 30, 84, 84), "icon-play", kAccent, kDepthText + 5);
  b.touchable(&play->object());
  auto* name = b.label("Label", &root, row.sub(128, 22, 430, 60), "", 40, kText, kDepthText + 5, true);
  name->setMultiLine(false);
  name->setAlignment(qv::ui::TextAlign::Left);
  b.touchable(&name->object());
  // The whole length beside the name; the position display on the right shows while it plays.
  auto* total = b.label("Length", &root, row.sub(568, 26, 120, 52), "", 32, kMuted, kDepthText + 5);
  total->setAlignment(qv::ui::TextAlign::Right);
  total->setMultiLine(false);
  auto* progress = b.sprite("Progress", &root, row.sub(128, 120, 560, 28), "white", kAccent, kDepthText + 5,
                            Fill::Horizontal);
  b.touchable(&progress->object());
  b.sprite("Track", &root, row.sub(128, 130, 560, 8), "white", kButton, kDepthText + 4);
  auto* time = b.label("Duration", &root, row.sub(712, 60, 296, 70), "00:00", 44, kText, kDepthText + 5, true);
  time->setAlignment(qv::ui::TextAlign::Right);

  qv::Object* tools = b.group("DelShare", &root, row.sub(712, 40, 300, 110));
  auto* track = root.addComponent<RecTrack>();
  textButton(b, tools, "Share", row.sub(712, 48, 140, 94), "SHARE", kButton, [track] { track->Share(); },
             kDepthText + 5);
  textButton(b, tools, "Delete", row.sub(866, 48, 140, 94), "DELETE", Color::hex(0x5A1E1E),
             [track] { track->Delete(); }, kDepthText + 5);

  play->object().addComponent<PressAction>([track] { track->Play(); });
  name->object().addComponent<press>()->track = track;
  progress->object().addComponent<press>()->track = track;
}

// The delete confirmation: a panel over the list that fades in and out.
void buildDeleteDialog(ScreenBuilder& b, qv::Object* slide, RecPanel_Scr* list) {
  // No widget of its own: the fade then works on the panel, and a hidden dialog takes no touch.
  // It covers the whole screen, as its parent does, so it sits on the parent's origin.
  qv::Object* dialog = slide->runtime().createObject("DeleteDialog", slide);
  auto* panel = dialog->addComponent<qv::ui::Panel>();
  panel->setDepth(kDialogDepth);
  panel->setAlpha(0);
  auto* fade = dialog->addComponent<qv::ui::TweenAlpha>();
  fade->from = 0;
  fade->to = 1;
  fade->setDuration(0.2f);
  auto* shade = b.sprite("Shade", dialog, {0, 0, kScreenW, kScreenH}, "white", Color{0, 0, 0, 0.7f}, 0);
  b.touchable(&shade->object());
  b.sprite("Box", dialog, kDialog, "rounded", kPanel, 1);
  b.caption("Question", dialog, kDialog.sub(40, 40, kDialog.w - 80, 60), "DELETE THIS RECORDING?", 36, kMuted, 5);
  auto* title = b.label("deleteTitle", dialog, kDialog.sub(40, 130, kDialog.w - 80, 80), "", 40, kText, 5, true);
  title->setMultiLine(false);
  qv::Object* ok = textButton(b, dialog, "DeleteOk", kDialog.sub(40, 300, 390, 110), "DELETE", Color::hex(0x8A2A2A), {});
  textButton(b, dialog, "DeleteCancel", kDialog.sub(470, 300, 390, 110), "CANCEL", kButton,
             [fade] { fade->playReverse(); });
  list->deleteMessenger = fade;
  list->deleteTitle = title;
  list->Ok = ok->getComponent<qv::ui::Button>();
}

void buildPanel(ScreenBuilder& b, qv::Object* uiRoot, AllAudioRecorder* controller) {
  qv::Object* modal = b.group("RecPanel", uiRoot, kModalPanel);
  auto* panel = modal->addComponent<qv::ui::Panel>();
  panel->setDepth(kPanelDepth);
  panel->setAlpha(0);
  controller->RecPanel = panel;

  // Child 0 slides in from the right.
  qv::Object* slide = b.group("Slide", modal, kModalPanel);
  const qv::Vec3 home = slide->transform().localPosition;
  auto* tween = slide->addComponent<qv::ui::TweenPosition>();
  tween->from = {home.x + kScreenW, home.y, home.z};
  tween->to = home;
  tween->setDuration(kSlideSeconds);
  tween->setMethod(qv::ui::Tween::Method::EaseOut);
  slide->transform().localPosition = tween->from;
  tween->onFinished.add([controller](qv::ui::Tween&) { controller->TweenEnd(); });

  // The backdrop takes every touch: nothing below the panel reaches the mix while it shows.
  auto* backdrop = b.sprite("Backdrop", slide, kModalPanel, "white", kBackground, kDepthBackground);
  b.touchable(&backdrop->object());

  auto* title = b.caption("playlistLabel", slide, kTitle, "RECORDINGS", 56, kText, kDepthText);
  title->setAlignment(qv::ui::TextAlign::Left);
  controller->playlistLabel = &title->object();
  DemoList* demos = DemoList::build(b, slide, kTitle, kDemosButton, kListArea, controller);
  qv::Object* infoView = b.group("infoPanel", slide, kListArea);
  // Where the recordings are, below the privacy text: filled each time INFO opens, since the
  // folder is only made by the first recording.
  b.localized(b.label("RecFolderTitle", infoView, kListArea.sub(60, 700, kListArea.w - 120, 60), "Recordings folder:",
                      34, kMuted, kDepthText, true),
              "rec.folder", false)
      ->setAlignment(qv::ui::TextAlign::Left);
  auto* folder = b.label("RecFolderPath", infoView, kListArea.sub(60, 770, kListArea.w - 120, 200), "", 34, kText,
                         kDepthText);
  folder->setAlignment(qv::ui::TextAlign::Left);
  qv::Object* info = textButton(b, slide, "RecInfo", kInfoButton, "INFO", kButton, [controller, demos, folder] {
    demos->Hide();
    folder->setText(recordingsFolderText(*controller));
    controller->OpenInfo();
  });
  controller->infoButton = info;
  textButton(b, slide, "RecClose", kCloseButton, "CLOSE", kButton, [controller] { controller->CloseRecPanel(); });

  // The list view: a clipped, scrolling area; the rows sit in "gridRecs".
  qv::Object* area = b.group("SpisokPanel", slide, kListArea);
  auto* clip = area->addComponent<qv::ui::Panel>();
  clip->setDepth(kPanelDepth + 1);
  clip->setClipping(qv::ui::Panel::Clipping::Clip);
  clip->setClipRegion({0, 0}, {kListArea.w, kListArea.h});
  auto* scroll = area->addComponent<qv::ui::ScrollView>();
  scroll->setMovement(qv::ui::ScrollView::Movement::Vertical);
  scroll->setContentPivot(qv::ui::Pivot::Top);
  controller->ListSongs = area;
  // The list puts its rows' anchor back on its own origin each time it builds: both sit where
  // the first row's top goes.
  const Box rowsTop{kListArea.x, kListArea.y + 10, kListArea.w, 0};
  qv::Object* listObject = b.group("RecList", area, rowsTop);
  auto* list = listObject->addComponent<RecPanel_Scr>();
  qv::Object* rows = b.group("gridRecs", listObject, rowsTop);
  auto* grid = rows->addComponent<qv::ui::Grid>();
  grid->setArrangement(qv::ui::Grid::Arrangement::Vertical);
  grid->setCellHeight(kRowH);
  grid->setCellWidth(kRowW);
  grid->setPivot(qv::ui::Pivot::Top);
  list->grid = grid;
  list->Template_element = [](qv::Object& root) { buildRow(root.runtime(), root); };
  list->archorer = b.group("archorer", slide, {kMargin, kListArea.y, kRowW, 1})->getComponent<qv::ui::Widget>();
  controller->Obj_spisok = listObject;

  qv::Object* logo = b.group("logo", slide, {0, 700, kScreenW, 400});
  b.sprite("picture", logo, {440, 700, 200, 200}, "logo-cyrcle", Color::white(), kDepthText);
  b.localized(b.label("text", logo, {80, 940, kScreenW - 160, 120}, "No recordings yet: press Rec while you play", 34,
                      kMuted, kDepthText),
              "norecordings", false)
      ->setAlignment(qv::ui::TextAlign::Center);
  list->logo = logo;
  controller->logo = logo;

  auto* privacy = b.localized(b.label("privacyLabel", infoView, kListArea.sub(60, 60, kListArea.w - 120, 600),
                                      "Recordings stay on this computer, in your music folder. Quorvel sends nothing "
                                      "anywhere; share a recording yourself from the folder that opens.",
                                      38, kText, kDepthText),
                              "privacy", false);
  privacy->setAlignment(qv::ui::TextAlign::Left);
  controller->infoPanel = infoView;
  controller->privacyLabel = &privacy->object();
  infoView->setActive(false);

  auto* message = b.label("RecMessage", slide, kMessage, "", 30, kRecordRed, kDepthText, true);
  message->setAlignment(qv::ui::TextAlign::Center);
  message->object().setActive(false);
  list->message = message;
  list->word = [](const std::string& key, const std::string& english) {
    LocalizeSpace::ILocalizator* words = LocalizeSpace::Localizator::Instance();
    return words && words->HasKey(key) ? words->GetWord(key) : english;
  };
  buildDeleteDialog(b, slide, list);
}

// Keys play pads, work the transport and switch effects: while the recordings panel is shown
// no key going down may reach the mix, or closing the panel would not resume what played. The
// key sets stop taking presses while it shows (a key let go meanwhile still releases its pad,
// so a held fx pad does not stay held behind the panel); the keys that click are switched off.
class ModalKeys : public qv::Component {
 public:
  AllAudioRecorder* controller = nullptr;
  void onFrame() override {
    const bool open = controller && controller->panelOpen();
    if (open == blocked_) return;
    blocked_ = open;
    if (open) {
      switchedOff_.clear();
      for (qv::Object* o : runtime().allObjectsInOrder()) {
        if (auto* keys = o->getComponent<KeyboardKeySet>(); keys && !keys->pressesBlocked) {
          keys->pressesBlocked = true;
          switchedOff_.insert(o->id());
        }
        if (auto* keys = o->getComponent<KeyClick>(); keys && keys->enabled()) {
          keys->setEnabled(false);
          switchedOff_.insert(o->id());
        }
      }
      return;
    }
    // Looked up again by id: an object may have gone while the panel showed.
    for (qv::Object* o : runtime().allObjectsInOrder()) {
      if (!switchedOff_.count(o->id())) continue;
      if (auto* k = o->getComponent<KeyboardKeySet>()) k->pressesBlocked = false;
      if (auto* k = o->getComponent<KeyClick>()) k->setEnabled(true);
    }
    switchedOff_.clear();
  }

 private:
  bool blocked_ = false;
  std::unordered_set<uint64_t> switchedOff_;
};

}  // namespace

void buildRecording(ScreenBuilder& b, qv::Object* uiRoot, qv::Object* transport, AllAudioRecorder* controller) {
  controller->object().addComponent<AudioListenerRecorder>();

  // The record button: its picture says whether a run goes on; the display inside it shows
  // "REC" or the elapsed time.
  auto* rec = b.sprite("RecButton_Rec", transport, kRecordButton, "Rec", Color::white(), kDepthPanel + 1);
  rec->setType(qv::ui::SpriteType::Sliced);
  qv::Object* recButton = &rec->object();
  b.touchable(recButton);
  auto* button = recButton->addComponent<qv::ui::Button>();
  button->setNormalSprite("Rec");
  button->setDefaultColor(Color::white());
  button->setHoverColor(Color::white());
  button->setPressedColor(Color{0.8f, 0.8f, 0.8f, 1});
  recButton->addComponent<PressAction>([controller] { controller->GoRec(); });
  auto* display = b.label("Display", recButton, kRecordButton.inset(10), "REC", 34, kText, kDepthText, true);
  display->setMultiLine(false);
  // The word in the interface's language while no run goes on (the controller switches the
  // following off while its clock shows).
  b.localized(display, "rec");
  controller->RecBtn = recButton;
  controller->Obj_Display_label = &display->object();
  // The record button draws the eye: a soft shine that comes and goes and a slight pulse.
  auto* shine = b.sprite("Shine", recButton, kRecordButton.inset(-10), "rounded glow", Color{1, 1, 1, 0}, kDepthPanel);
  shine->setType(qv::ui::SpriteType::Simple);
  auto* attention = recButton->addComponent<AnimationButton>();
  attention->shineImage = shine;
  attention->endAnim = 0.35f;
  attention->timeAnim = 0.9f;
  attention->isScaling = true;
  attention->scalingStep = 0.04f;
  // Ambient, so a few steps a second are enough: an idle window then costs next to nothing.
  attention->maxUpdatesPerSecond = kRecordPulseRate;

  qv::Object* open = buildButton(b, transport, "RecButton_Open", kRecordingsButton, "icon-record", "RECORDINGS",
                                 KeyBinding{qv::Key::Home, "HOME"});
  open->addComponent<PressAction>([controller] { controller->OpenRec(); });
  controller->RecordsBtn = open;

  // The reason a recording did not start or stopped early, under the transport row.
  auto* note = b.label("RecNote", uiRoot, {kMargin, kTransport.y + kTransport.h, kScreenW - 2 * kMargin, 40}, "", 26,
                       kRecordRed, kDepthText + 30, true);
  note->setAlignment(qv::ui::TextAlign::Center);
  note->object().setActive(false);
  controller->messageLabel = &note->object();

  buildPanel(b, uiRoot, controller);
  uiRoot->addComponent<ModalKeys>()->controller = controller;
}

}  // namespace qv::scenes
