#include "scenes/ios/AudioView.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/OutputSwitch.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/SettingsRowParts.h"

namespace qv::scenes {
namespace {

using namespace look;
using namespace layout;

// The row's parts, inside kSettingsAudioRow: the title and the status on the first line, the
// output and the buffer choices on the second.
constexpr Box kRow = kSettingsAudioRow;
const Box kTitle = kRow.sub(24, 16, 200, 64);
const Box kStatus = kRow.sub(240, 16, kRow.w - 240 - 24, 64);
const Box kOutCaption = kRow.sub(24, 104, 160, 70);
const Box kOutList = kRow.sub(190, 104, 470, 70);
const Box kBufferCaption = kRow.sub(684, 104, 160, 70);
const Box kBufferList = kRow.sub(850, 104, kRow.w - 850 - 24, 70);
constexpr Color kWarning = Color::hex(0xFF7A6B);

// What the list shows for an output id: SDL's devices by their own names.
std::string outputLabel(const std::string& id) {
  if (id == OutputSwitch::kDefault) return upperWord("audio.default", "System default");
  if (id == OutputSwitch::kJack) return upperWord("audio.jack", "JACK");
  if (id == OutputSwitch::kNone) return upperWord("audio.none", "No sound");
  if (id == "offline") return upperWord("audio.offline", "Render to file");
  if (id.rfind(OutputSwitch::kSdlPrefix, 0) == 0)
    return id.substr(std::string(OutputSwitch::kSdlPrefix).size());
  return id;
}

// Keeps the row in step with the switch while the settings area shows, and applies what a
// list is set to.
class AudioRowLook : public qv::Component {
 public:
  OutputSwitch* outputs = nullptr;
  qv::ui::Label* status = nullptr;
  qv::ui::PopupList* outList = nullptr;
  qv::ui::PopupList* bufferList = nullptr;

  void onEnable() override { scanned_ = false; }

  void onFrame() override {
    if (!outputs) {
      status->setText(upperWord("audio.none", "No sound"));
      return;
    }
    if (!scanned_ && !outList->isOpen()) {
      // SDL and JACK are asked afresh only when the area opens, never every frame.
      outputs->scan();
      scanned_ = true;
    }
    sync();
  }

  // A choice from a list (a tap, a script, or the row's own sync, which changes nothing).
  void chosen() {
    if (syncing_ || !outputs) return;
    OutputSwitch::Choice choice = outputs->current();
    for (size_t i = 0; i < ids_.size() && i < outList->items().size(); ++i)
      if (outList->items()[i] == outList->value()) choice.output = ids_[i];
    const std::string& frames = bufferList->value();
    int value = 0;
    if (std::from_chars(frames.data(), frames.data() + frames.size(), value).ec == std::errc())
      choice.bufferFrames = value;
    if (choice == outputs->current() && outputs->lastError().empty()) return;
    if (outputs->apply(choice)) {
      if (auto* settings = runtime().service<qv::Settings>()) {
        settings->setString(OutputSwitch::kOutputKey, choice.output);
        settings->setInt(OutputSwitch::kBufferKey, choice.bufferFrames);
      }
    }
    sync();
  }

 private:
  bool scanned_ = false;
  bool syncing_ = false;
  std::vector<std::string> ids_;  // the output list's ids, in the order of its items

  void sync() {
    syncing_ = true;
    const OutputSwitch::Choice& now = outputs->current();
    std::vector<std::string> ids = outputs->outputs();
    // The one playing is listed even when a scan no longer finds it.
    if (std::find(ids.begin(), ids.end(), now.output) == ids.end()) ids.push_back(now.output);
    if (!outList->isOpen()) {
      std::vector<std::string> labels;
      for (const auto& id : ids) labels.push_back(outputLabel(id));
      if (outList->items() != labels) {
        outList->clearItems();
        for (const auto& l : labels) outList->addItem(l);
      }
      ids_ = ids;
      outList->setValue(outputLabel(now.output));
    }
    const int frames = outputs->bufferFrames();
    if (!bufferList->isOpen()) bufferList->setValue(std::to_string(frames));
    if (!outputs->lastError().empty()) {
      status->setText(upperWord("audio.failed", "That output did not open; the previous one plays on"));
      status->setColor(kWarning);
    } else {
      std::string line = std::to_string(rate()) + " Hz \xC2\xB7 " + std::to_string(frames) + " " +
                         upperWord("audio.frames", "frames");
      if (now.output == OutputSwitch::kNone) line = upperWord("audio.none", "No sound") + " \xC2\xB7 " + line;
      status->setText(line);
      status->setColor(kMuted);
    }
    syncing_ = false;
  }

  int rate() {
    auto* engine = runtime().service<qv::AudioEngine>();
    return engine ? engine->settings().sampleRate : 44100;
  }
};

}  // namespace

void buildAudioRow(ScreenBuilder& b, qv::Object* audioRow) {
  if (!audioRow) return;
  qv::Runtime& rt = audioRow->runtime();

  b.caption("title", audioRow, kTitle, "AUDIO", 34, kText, kDepthText)->setAlignment(qv::ui::TextAlign::Left);
  auto* status = b.label("AudioStatus", audioRow, kStatus, "", 24, kMuted, kDepthText);
  status->setMultiLine(false);
  status->setAlignment(qv::ui::TextAlign::Left);

  b.caption("outCaption", audioRow, kOutCaption, "OUTPUT", 26, kMuted, kDepthText)
      ->setAlignment(qv::ui::TextAlign::Left);
  auto* outList = choiceList(b, audioRow, "AudioOutputList", kOutList);
  b.caption("bufferCaption", audioRow, kBufferCaption, "BUFFER", 26, kMuted, kDepthText)
      ->setAlignment(qv::ui::TextAlign::Left);
  auto* bufferList = choiceList(b, audioRow, "AudioBufferList", kBufferList);
  for (int frames : OutputSwitch::kBufferSizes) bufferList->addItem(std::to_string(frames));

  auto* look = audioRow->addComponent<AudioRowLook>();
  look->outputs = rt.service<OutputSwitch>();
  look->status = status;
  look->outList = outList;
  look->bufferList = bufferList;
  outList->onChange.add([look](const std::string&) { look->chosen(); });
  bufferList->onChange.add([look](const std::string&) { look->chosen(); });
}

}  // namespace qv::scenes
