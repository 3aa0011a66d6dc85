#include "scenes/ios/MidiView.h"

#include <string>
#include <vector>

#include "app/midi/MidiController.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/midi/MidiPorts.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/SettingsRowParts.h"
#include "scenes/ios/PianoView.h"
#include "scenes/ios/PressAction.h"
#include "scenes/ios/SettingsView.h"

namespace qv::scenes {
namespace {

using namespace look;
using namespace layout;

// The row's parts, inside kSettingsMidiRow: the title and status on the first line with the
// learn button at its right end, the two port choices on the second.
constexpr Box kRow = kSettingsMidiRow;
const Box kTitle = kRow.sub(24, 16, 150, 64);
const Box kPianoChannel = kRow.sub(kRow.w - 24 - 250 - 16 - 220, 8, 220, 80);
const Box kStatus = kRow.sub(190, 16, kRow.w - 190 - 24 - 250 - 16 - 220 - 16, 64);
const Box kLearn = kRow.sub(kRow.w - 24 - 250, 12, 250, 72);
const Box kInCaption = kRow.sub(24, 104, 140, 70);
const Box kInList = kRow.sub(170, 104, 330, 70);
const Box kOutCaption = kRow.sub(524, 104, 150, 70);
const Box kOutList = kRow.sub(680, 104, kRow.w - 680 - 24, 70);

// What MIDI is doing, for the row's status line and the learn banner.
std::string statusText(const app::midimap::MidiController& controller) {
  qv::midi::MidiPorts* ports = controller.ports();
  if (!ports) return upperWord("midi.disabled", "MIDI is off");
  if (!ports->isOpen()) return upperWord("midi.off", "No MIDI system");
  switch (controller.learnStep()) {
    case app::midimap::MidiController::LearnStep::Touch: return upperWord("midi.touch", "Touch a control on the screen");
    case app::midimap::MidiController::LearnStep::Move:
      return upperWord("midi.move", "Move a control on the device") + ": " + controller.armed();
    default: return upperWord("midi.ready", "Ready") + " \xC2\xB7 " + ports->backendName();
  }
}

// While learn is on, the settings area is closed so every control can be touched, and a
// banner over the footer's hint keeps saying what learn waits for; a tap on it ends learn.
// Sits on the always-active "Midi" object.
class LearnBanner : public qv::Component {
 public:
  app::midimap::MidiController* controller = nullptr;
  qv::Object* banner = nullptr;
  qv::ui::Label* text = nullptr;

  void onFrame() override {
    if (!controller || !banner) return;
    const bool on = controller->learning();
    if (banner->activeSelf() != on) banner->setActive(on);
    if (on) text->setText(statusText(*controller) + "  \xC2\xB7  " + upperWord("midi.stoplearn", "Tap here to stop learning"));
  }
};

// Keeps the row in step with the controller and the ports, every frame while the settings
// area shows: the status line, the learn button's light and the lists' items.
class MidiRowLook : public qv::Component {
 public:
  app::midimap::MidiController* controller = nullptr;
  qv::ui::Label* status = nullptr;
  qv::ui::Sprite* learn = nullptr;
  qv::ui::PopupList* inList = nullptr;
  qv::ui::PopupList* outList = nullptr;

  void onFrame() override {
    if (!controller) return;
    qv::midi::MidiPorts* ports = controller->ports();
    status->setText(statusText(*controller));
    const char* art = controller->learning() ? kLitArt : kUnlitArt;
    if (learn->spriteName() != art) learn->setSpriteName(art);
    // Without MIDI the lists still read NONE rather than stand empty.
    static const std::vector<std::string> kNoPorts;
    const bool open = ports && ports->isOpen();
    fill(*inList, open ? ports->inputs() : kNoPorts, open ? ports->input() : std::string());
    fill(*outList, open ? ports->outputs() : kNoPorts, open ? ports->output() : std::string());
  }

 private:
  // The first item is "none"; the rest are the ports. The list is rebuilt only when the ports
  // changed and never while it is open under a finger.
  static void fill(qv::ui::PopupList& list, const std::vector<std::string>& ports, const std::string& chosen) {
    const std::string none = upperWord("midi.none", "None");
    std::vector<std::string> want{none};
    want.insert(want.end(), ports.begin(), ports.end());
    if (list.items() != want && !list.isOpen()) {
      list.clearItems();
      for (const auto& item : want) list.addItem(item);
    }
    const std::string& shown = chosen.empty() ? none : chosen;
    if (list.value() != shown && !list.isOpen()) list.setValue(shown);
  }
};

}  // namespace

void buildMidiRow(ScreenBuilder& b, qv::Object* midiRow) {
  if (!midiRow) return;
  qv::Runtime& rt = midiRow->runtime();
  // The controller lives outside the settings area, which is inactive while it is closed.
  auto* controller = rt.createObject("Midi")->addComponent<app::midimap::MidiController>();

  b.caption("title", midiRow, kTitle, "MIDI", 34, kText, kDepthText)->setAlignment(qv::ui::TextAlign::Left);
  auto* status = b.label("MidiStatus", midiRow, kStatus, "", 24, kMuted, kDepthText);
  status->setMultiLine(false);
  status->setAlignment(qv::ui::TextAlign::Left);

  // Drawn as the tour's RESTART button is, lit while learn is on.
  auto* learn = b.sprite("MidiLearn", midiRow, kLearn, kUnlitArt, Color::white(), kDepthPanel + 2);
  learn->setType(qv::ui::SpriteType::Sliced);
  b.touchable(&learn->object());
  pressFeedback(&learn->object(), Color::white());
  learn->object().addComponent<PressAction>([controller, midiRow] {
    controller->setLearning(!controller->learning());
    if (!controller->learning()) return;
    for (qv::Object* o = midiRow; o; o = o->parent())
      if (auto* area = o->getComponent<SettingsArea>()) area->show(false);
  });
  b.caption("caption", &learn->object(), kLearn.inset(8), "LEARN", 28, kText, kDepthText);

  buildPianoChannel(b, midiRow, controller, kPianoChannel);

  b.caption("inCaption", midiRow, kInCaption, "INPUT", 26, kMuted, kDepthText)->setAlignment(qv::ui::TextAlign::Left);
  auto* inList = choiceList(b, midiRow, "MidiInList", kInList);
  b.caption("outCaption", midiRow, kOutCaption, "OUTPUT", 26, kMuted, kDepthText)
      ->setAlignment(qv::ui::TextAlign::Left);
  auto* outList = choiceList(b, midiRow, "MidiOutList", kOutList);

  // A choice in a list connects that port; "None" (the first item) disconnects.
  inList->onChange.add([controller, inList](const std::string& v) {
    if (auto* ports = controller->ports(); ports && ports->isOpen() && !inList->items().empty())
      ports->setInput(v == inList->items().front() ? "" : v);
  });
  outList->onChange.add([controller, outList](const std::string& v) {
    if (auto* ports = controller->ports(); ports && ports->isOpen() && !outList->items().empty())
      ports->setOutput(v == outList->items().front() ? "" : v);
  });

  if (qv::Object* footer = rt.find("Footer")) {
    auto* back = b.sprite("MidiLearnBanner", footer, kFooter, "white", Color{kAccent.r * 0.3f, kAccent.g * 0.3f,
                                                                            kAccent.b * 0.3f, 1}, kDepthText + 4);
    b.touchable(&back->object());
    back->object().addComponent<PressAction>([controller] { controller->setLearning(false); });
    auto* text = b.label("text", &back->object(), kFooter.inset(12), "", 24, kText, kDepthText + 5);
    text->setMultiLine(false);
    text->setAlignment(qv::ui::TextAlign::Center);
    auto* banner = controller->object().addComponent<LearnBanner>();
    banner->controller = controller;
    banner->banner = &back->object();
    banner->text = text;
    back->object().setActive(false);
  }

  auto* look = midiRow->addComponent<MidiRowLook>();
  look->controller = controller;
  look->status = status;
  look->learn = learn;
  look->inList = inList;
  look->outList = outList;
}

}  // namespace qv::scenes
