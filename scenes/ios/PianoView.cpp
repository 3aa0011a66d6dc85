#include "scenes/ios/PianoView.h"

#include <array>
#include <string>

#include "app/effects/PanelSwitcher.h"
#include "app/loops/keyLabelScr.h"
#include "app/midi/MidiController.h"
#include "app/piano/Piano.h"
#include "app/piano/PianoKey.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/PressAction.h"

namespace qv::scenes {
namespace {

using namespace look;
using namespace layout;

constexpr Box kView = kPianoPanel;
constexpr float kBarH = 96;  // the octave buttons and the range above the keys
constexpr int kWhiteKeys = 14;
constexpr float kKeysMargin = 8;
constexpr Color kWhiteKey = Color::hex(0xE9ECF2);
constexpr Color kBlackKey = Color::hex(0x22262F);

// White keys by their semitone in the octave.
constexpr std::array<int, 7> kWhiteSemitones = {0, 2, 4, 5, 7, 9, 11};
// The computer keys of the two octaves (Piano::kTrackerKeys), shown on the keys while the key
// labels are.
constexpr std::array<const char*, app::piano::Piano::kKeys> kKeyCaptions = {
    "Z", "S", "X", "D", "C", "V", "G", "B", "H", "N", "J", "M",
    "Q", "2", "W", "3", "E", "R", "5", "T", "6", "Y", "7", "U"};

qv::Object* octaveButton(ScreenBuilder& b, qv::Object* parent, const char* name, Box box, const char* icon) {
  auto* base = b.sprite(name, parent, box, "rounded", kButton, kDepthPanel + 1);
  base->setType(qv::ui::SpriteType::Sliced);
  qv::Object* o = &base->object();
  b.touchable(o);
  pressFeedback(o, kButton);
  b.sprite("icon", o, box.sub(18, (box.h - 40) / 2, 40, 40), icon, kText, kDepthText);
  b.localized(b.label("caption", o, box.sub(66, 0, box.w - 76, box.h), "Octave", 26, kText, kDepthText, true),
              "piano.octave");
  return o;
}

app::piano::PianoKey* buildKey(ScreenBuilder& b, qv::Object* view, app::piano::Piano* owner, int index, Box box, bool black) {
  const Color face = black ? kBlackKey : kWhiteKey;
  const int depth = black ? kDepthPad + 4 : kDepthPad;
  auto* sprite = b.sprite("PianoKey" + std::to_string(app::piano::Piano::kStartC + index), view, box, "rounded", face, depth);
  sprite->setType(qv::ui::SpriteType::Sliced);
  qv::Object* o = &sprite->object();
  b.touchable(o);
  // The scale mark: a bar near the key's front edge, lit softly for the key's notes and fully
  // for its root.
  const float markW = box.w - (black ? 16 : 24);
  auto* mark = b.sprite("Mark", o, box.sub((box.w - markW) / 2, box.h - 34, markW, 18), "rounded", kAccent, depth + 1);
  mark->setType(qv::ui::SpriteType::Sliced);
  auto* letter = b.label("key", o, box.sub(0, box.h - 72, box.w, 30), kKeyCaptions[static_cast<size_t>(index)], 20,
                         black ? kMuted : kButton, depth + 2, true);
  letter->setMultiLine(false);
  letter->object().addComponent<keyLabelScr>();
  auto* key = o->addComponent<app::piano::PianoKey>();
  key->piano = owner;
  key->index = index;
  key->black = black;
  key->face = sprite;
  key->mark = mark;
  key->normal = face;
  key->down = lerp(face, kAccent, black ? 0.6f : 0.45f);
  return key;
}

}  // namespace

qv::Object* buildPiano(ScreenBuilder& b, qv::Object* uiRoot) {
  qv::Object* view = b.group("Piano", uiRoot, kView);
  auto* panel = view->addComponent<qv::ui::Panel>();
  panel->setDepth(kPanelViews);
  panel->setAlpha(0);
  // The backdrop takes the touches of the pads it covers.
  b.touchable(&b.sprite("Backdrop", view, kView, "white", look::kPanel, kDepthBackground)->object());
  auto* owner = view->addComponent<app::piano::Piano>();
  owner->markColour = kAccent;

  const Box bar = kView.sub(kMargin, 10, kView.w - 2 * kMargin, kBarH - 20);
  qv::Object* down = octaveButton(b, view, "PianoOctaveDown", bar.sub(0, 0, 250, bar.h), "icon-minus");
  qv::Object* up = octaveButton(b, view, "PianoOctaveUp", bar.sub(bar.w - 250, 0, 250, bar.h), "icon-plus");
  down->addComponent<PressAction>([owner] { owner->octaveDown(); });
  up->addComponent<PressAction>([owner] { owner->octaveUp(); });
  owner->range = b.label("Range", view, bar.sub(262, 0, bar.w - 524, 46), "", 34, kText, kDepthText, true);
  auto* none = b.label("NoKeys", view, bar.sub(262, 46, bar.w - 524, 30), "This preset has no keys sound", 20,
                       kMuted, kDepthText);
  none->setMultiLine(false);
  b.localized(none, "piano.nokeys", false);
  none->setAlpha(0);
  owner->noKeysLine = &none->object();

  // Two octaves: 14 white keys across the panel (76 px apart, 74 px wide: 24.7 px on a
  // 360 px screen), the black ones over their gaps.
  const Box keysArea = kView.sub(kKeysMargin, kBarH, kView.w - 2 * kKeysMargin, kView.h - kBarH - 14);
  const float whiteW = keysArea.w / kWhiteKeys;
  const float blackW = whiteW * 0.62f, blackH = keysArea.h * 0.6f;
  for (int w = 0; w < kWhiteKeys; ++w) {
    const int index = (w / 7) * 12 + kWhiteSemitones[static_cast<size_t>(w % 7)];
    const Box box = keysArea.sub(static_cast<float>(w) * whiteW + 1, 0, whiteW - 2, keysArea.h);
    owner->keys[static_cast<size_t>(index)] = buildKey(b, view, owner, index, box, false);
  }
  for (int index = 0; index < app::piano::Piano::kKeys; ++index) {
    if (!app::piano::PianoKey::isBlack(index)) continue;
    // A black key sits on the line after the white key below it.
    const int whiteBelow = (index / 12) * 7 + (index % 12 < 5 ? (index % 12) / 2 : (index % 12 + 1) / 2);
    const float x = static_cast<float>(whiteBelow + 1) * whiteW - blackW / 2;
    owner->keys[static_cast<size_t>(index)] = buildKey(b, view, owner, index, keysArea.sub(x, 0, blackW, blackH), true);
  }
  for (size_t v = 0; v < owner->voices.size(); ++v) {
    qv::Object* voice = view->runtime().createObject("PianoVoice" + std::to_string(v + 1), view);
    owner->voices[v] = voice->addComponent<qv::AudioSource>();
  }

  // Every tools button hides the view as it acts (its `ppDown`); only the piano's shows it. So
  // opening another tools view closes this one.
  if (qv::Object* tools = uiRoot->findChild("ToolsBar")) {
    for (qv::Object* button : tools->children()) {
      if (auto* tool = button->getComponent<PanelSwitcher>()) tool->ppDown = view;
    }
  }
  return view;
}

void buildPianoChannel(ScreenBuilder& b, qv::Object* midiRow, app::midimap::MidiController* controller, Box box) {
  auto* face = b.sprite("PianoChannel", midiRow, box, "rounded", kBackground, kDepthPanel + 2);
  face->setType(qv::ui::SpriteType::Sliced);
  qv::Object* o = &face->object();
  b.touchable(o);
  pressFeedback(o, kBackground);
  b.localized(b.label("caption", o, box.sub(6, 4, box.w - 12, 26), "Piano channel", 18, kMuted, kDepthText), "piano.channel");
  auto* number = b.label("value", o, box.sub(6, 30, box.w - 12, box.h - 34), "", 30, kText, kDepthText, true);
  auto show = [controller, number] { number->setText(std::to_string(controller->pianoChannel())); };
  show();
  o->addComponent<PressAction>([controller, show] {
    controller->setPianoChannel(controller->pianoChannel() % 16 + 1);
    show();
  });
}

}  // namespace qv::scenes
