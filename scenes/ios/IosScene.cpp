#include "scenes/ios/IosScene.h"

#include <array>
#include <string>

#include "app/localization/Localizator.h"
#include "app/loops/AllAudioRecorder.h"
#include "app/loops/KeyHelpScr.h"
#include "app/loops/KeyboardKeySet.h"
#include "app/loops/LoopScreen.h"
#include "app/loops/Player.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "app/loops/SoundPack.h"
#include "app/loops/fxB.h"
#include "app/loops/keyLabelScr.h"
#include "app/startup/DontGoToSleep.h"
#include "app/startup/LoadingScript.h"
#include "app/startup/botMaster.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "scenes/ios/FollowUsView.h"
#include "scenes/ios/KeyMap.h"
#include "scenes/ios/PadSweep.h"
#include "scenes/ios/PressAction.h"
#include "scenes/ios/ScreenBuilder.h"
#include "scenes/start/StartScene.h"

namespace qv::scenes {
namespace {

// --- Layout of the main screen (virtual pixels, top left origin) ---------------------------
namespace layout {
constexpr float kScreenW = 1080, kScreenH = 1920;
constexpr float kMargin = 24;

constexpr Box kTopBar{0, 0, kScreenW, 150};
constexpr Box kPrevArrow{24, 25, 100, 100};
constexpr Box kNextArrow{956, 25, 100, 100};
constexpr Box kPresetCaption{140, 22, 800, 30};
constexpr Box kPresetName{140, 50, 800, 80};

// The transport row; the gap between the stop and keys buttons is kept for the record button.
constexpr Box kTransport{0, 162, kScreenW, 120};
constexpr Box kRandomButton{24, 172, 210, 100};
constexpr Box kResetButton{246, 172, 210, 100};
constexpr Box kStopButton{468, 172, 210, 100};
constexpr Box kHelpButton{846, 172, 210, 100};

constexpr float kRowsTop = 300;
constexpr float kPadW = 160, kPadH = 150, kPadGapX = 14, kPadGapY = 16;
constexpr float kRowPitch = kPadH + kPadGapY;

constexpr float kShotsTitleY = 1468;
constexpr float kShotsTop = 1506;
constexpr float kShotW = 160, kShotH = 118, kShotGapY = 14;

constexpr Box kFooter{0, 1800, kScreenW, 120};
// Shown over the footer when the sounds did not load as asked.
constexpr Box kPackBanner{0, 1800, kScreenW, 120};

constexpr int kDepthBackground = 0, kDepthPanel = 2, kDepthPad = 10, kDepthText = 20;
}  // namespace layout

// --- Colours -------------------------------------------------------------------------------
constexpr Color kBackground = Color::hex(0x0B0D12);
constexpr Color kPanel = Color::hex(0x141821);
constexpr Color kButton = Color::hex(0x1D222E);
constexpr Color kText = Color::hex(0xF2F4F8);
constexpr Color kMuted = Color::hex(0x8A93A6);
constexpr Color kPadBase = Color::hex(0x1A1E28);

struct GroupLook {
  const char* object;   // the group object's name ("E" is the hold group)
  const char* padName;  // pad objects are padName + 1..6
  const char* icon;
  unsigned colour;
};
constexpr std::array<GroupLook, kPadRows> kGroups = {{
    {"Beat", "Beat", "icon-beat", 0xFF4D6D},
    {"Bass", "Bass", "icon-bass", 0xFF8C42},
    {"Lead", "Lead", "icon-lead", 0xFFD23F},
    {"Pads", "Pad", "icon-pad", 0x3DDC97},
    {"E", "Fx", "icon-fx", 0x2EC4F0},
    {"Perc", "Perc", "icon-perc", 0x4D7CFE},
    {"Vox", "Vox", "icon-vox", 0xB15CFF},
}};

Color mix(Color a, Color b, float t) { return lerp(a, b, t); }

// Press feedback: the widget brightens while held (by touch or key) and fades back.
void pressFeedback(qv::Object* o, Color normal) {
  auto* button = o->addComponent<qv::ui::Button>();
  button->setDefaultColor(normal);
  button->setHoverColor(mix(normal, Color::white(), 0.06f));
  button->setPressedColor(mix(normal, Color::white(), 0.3f));
  button->setDuration(0.12f);
}

// A pad with the layout the loop engine reads: child 0 playing indicator (radial fill), child
// 1 the name label, then "loaded" (reverse marker), "Filler" (progress bar), "icon" and "key".
qv::Object* buildPad(ScreenBuilder& b, qv::Object* groupObject, const std::string& name, Box box,
                     Color colour, const KeyBinding& key) {
  using namespace layout;
  const Color padColour = mix(kPadBase, colour, 0.16f);
  auto* base = b.sprite(name, groupObject, box, "rounded", padColour, kDepthPad);
  base->setType(qv::ui::SpriteType::Simple);  // stretched: pads get the soft, round corners
  qv::Object* pad = &base->object();
  pressFeedback(pad, padColour);
  pad->setTag("LoopBtns");
  b.touchable(pad);
  pad->addComponent<ScrButton>();
  pad->addComponent<KeyboardKeySet>(key.key);

  // Child 0: the lit pad, whose radial fill turns with the loop (a lighter wedge over the row
  // colour, with a glow around it).
  auto* sweep = b.sprite("Playing", pad, box, "rounded", mix(colour, Color::white(), 0.35f), kDepthPad + 2,
                         Fill::Radial);
  qv::Object* indicator = &sweep->object();
  b.sprite("Glow", indicator, box.inset(-34), "rounded glow", Color{colour.r, colour.g, colour.b, 0.9f},
           kDepthPad - 1)
      ->setType(qv::ui::SpriteType::Simple);
  b.sprite("Lit", indicator, box, "rounded", colour, kDepthPad + 1)->setType(qv::ui::SpriteType::Simple);
  auto* look = indicator->addComponent<PadSweep>();
  look->iconOff = colour;
  look->iconOn = Color{0, 0, 0, 0.75f};
  indicator->setActive(false);

  auto* caption = b.label("name", pad, box.sub(8, 88, box.w - 16, 44), "", 30, kText, kDepthText, true);
  caption->object().setTag("Labels");
  auto* marker =
      b.sprite("loaded", pad, box.sub(box.w - 40, box.h - 40, 28, 28), "arrow-left", kText, kDepthText);
  marker->setEnabled(false);
  b.sprite("Filler", pad, box.sub(14, box.h - 12, box.w - 28, 4), "white", Color{1, 1, 1, 0.35f},
           kDepthPad + 4, Fill::Horizontal)
      ->setFillAmount(0);
  b.sprite("icon", pad, box.sub(14, 14, 44, 44), "icon-beat", colour, kDepthText);
  auto* keyLabel = b.label("key", pad, box.sub(box.w - 62, 12, 50, 30), key.caption, 22, kText, kDepthText);
  keyLabel->setAlignment(qv::ui::TextAlign::Right);
  keyLabel->object().addComponent<keyLabelScr>();
  return pad;
}

// A plain button: a rounded panel with an icon and a caption, acting on press.
qv::Object* buildButton(ScreenBuilder& b, qv::Object* parent, const std::string& name, Box box,
                        const std::string& icon, const std::string& caption, const KeyBinding& key,
                        const std::string& captionKey, const std::string& keyNameKey) {
  using namespace layout;
  auto* base = b.sprite(name, parent, box, "rounded", kButton, kDepthPanel + 1);
  qv::Object* o = &base->object();
  b.touchable(o);
  pressFeedback(o, kButton);
  o->addComponent<KeyboardKeySet>(key.key);
  // Without an icon the caption takes the whole width.
  float textX = icon.empty() ? 10 : 74;
  if (!icon.empty()) b.sprite("icon", o, box.sub(18, (box.h - 48) / 2, 48, 48), icon, kText, kDepthText);
  b.localized(
      b.label("caption", o, box.sub(textX, 20, box.w - textX - 10, 36), caption, 28, kText, kDepthText, true),
      captionKey);
  auto* k = b.localized(
      b.label("key", o, box.sub(textX, 56, box.w - textX - 10, 26), key.caption, 20, kMuted, kDepthText),
      keyNameKey);
  k->object().addComponent<keyLabelScr>();
  return o;
}

}  // namespace

void buildIos(qv::Runtime& rt) {
  using namespace layout;
  qv::Runtime::BuildScope scope(rt);

  // The localization service first, so every label finds it initialized.
  rt.createObject("Localization")->addComponent<LocalizeSpace::Localizator>();

  qv::Object* camera = rt.createObject("Main Camera");
  auto* controller = camera->addComponent<AllAudioRecorder>();

  qv::Object* uiRoot = rt.createObject("UI Root");
  uiRoot->addComponent<qv::ui::UiRoot>();
  uiRoot->addComponent<LoadingScript>();
  uiRoot->addComponent<DontGoToSleep>();
  uiRoot->addComponent<botMaster>();
  ScreenBuilder b(rt, *uiRoot);

  b.sprite("Background", uiRoot, {0, 0, kScreenW, kScreenH}, "white", kBackground, kDepthBackground);

  // Preset manager and its master loop; the presets come from the manifest.
  qv::Object* managerObject = rt.createObject("PresetManager");
  auto* master = managerObject->addComponent<qv::AudioSource>();
  master->setLoop(true);
  master->setVolume(0);
  auto* manager = managerObject->addComponent<PresetScr>();
  manager->AAR = controller;
  qv::Object* presets = rt.createObject("Presets", managerObject);
  manager->Presets = presets;
  const SoundPack::Outcome sounds = SoundPack::buildPresets(rt, *presets);

  // Top bar.
  auto* top = b.sprite("TopPanel", uiRoot, kTopBar, "white", kPanel, kDepthPanel);
  controller->TopPanel = top;
  b.localized(
      b.label("PresetCaption", &top->object(), kPresetCaption, "PRESET", 22, kMuted, kDepthText, true),
      "preset");
  manager->presetName = b.label("PresetName", &top->object(), kPresetName, "", 56, kText, kDepthText, true);
  auto arrow = [&](const char* name, Box box, const char* sprite, const KeyBinding& key,
                   std::function<void()> act) {
    auto* s = b.sprite(name, &top->object(), box, "rounded", kButton, kDepthPanel + 1);
    b.touchable(&s->object());
    pressFeedback(&s->object(), kButton);
    s->object().addComponent<PressAction>(std::move(act));
    s->object().addComponent<KeyboardKeySet>(key.key);
    b.sprite("icon", &s->object(), box.inset(26), sprite, kText, kDepthText);
  };
  arrow("PrevPreset", kPrevArrow, "arrow-left", kPrevPresetKey, [manager] { manager->Prev(); });
  arrow("NextPreset", kNextArrow, "arrow-right", kNextPresetKey, [manager] { manager->Next(); });

  // Transport.
  qv::Object* transport = b.group("Transport", uiRoot, kTransport);
  buildButton(b, transport, "RandomButton", kRandomButton, "icon-random", "RANDOM", kRandomKey, "random",
              "key.space")
      ->addComponent<PressAction>([controller] { controller->AllRandom(); });
  buildButton(b, transport, "ResetButton", kResetButton, "icon-reset", "RESET", kResetKey, "reset",
              "key.bksp")
      ->addComponent<PressAction>([controller] { controller->AllReset(); });
  qv::Object* stop =
      buildButton(b, transport, "LoopReset", kStopButton, "icon-stop", "STOP", kStopKey, "stop", "key.del");
  stop->setTag("TopBtns");
  stop->addComponent<LoopScreen>();
  // The key-label toggle tints its own caption: white while the labels show, grey otherwise.
  auto* help = b.localized(b.label("KeyHelp", transport, kHelpButton.sub(0, 20, kHelpButton.w, 36), "KEYS",
                                   28, kText, kDepthText, true),
                           "keys");
  qv::Object* helpObject = &help->object();
  helpObject->addComponent<qv::ui::BoxCollider>(qv::Vec2{kHelpButton.w, kHelpButton.h})
      ->setCenter({0, -(kHelpButton.h / 2 - 38)});
  helpObject->addComponent<KeyHelpScr>();
  helpObject->addComponent<KeyboardKeySet>(kHelpKey.key);
  b.sprite("bg", helpObject, kHelpButton, "rounded", kButton, kDepthPanel + 1);
  b.localized(b.label("key", helpObject, kHelpButton.sub(10, 56, kHelpButton.w - 20, 26), kHelpKey.caption,
                      20, kMuted, kDepthText),
              "key.tab");

  // The seven pad rows: each group object carries its voice and its pads.
  qv::Object* mainPanel = b.group("MainPanel", uiRoot, {0, kRowsTop, kScreenW, kPadRows * kRowPitch});
  for (size_t g = 0; g < kGroups.size(); ++g) {
    const GroupLook& look = kGroups[g];
    Color colour = Color::hex(look.colour);
    float y = kRowsTop + static_cast<float>(g) * kRowPitch;
    qv::Object* groupObject = b.group(look.object, mainPanel, {0, y, kScreenW, kPadH});
    groupObject->setTag("ABC");
    groupObject->addComponent<qv::AudioSource>()->setLoop(true);
    manager->Obj_loops[g] = groupObject->addComponent<Player>();
    manager->icons[g] = look.icon;
    for (int i = 0; i < kPadsPerRow; ++i) {
      Box box{kMargin + static_cast<float>(i) * (kPadW + kPadGapX), y, kPadW, kPadH};
      buildPad(b, groupObject, look.padName + std::to_string(i + 1), box, colour,
               kPadKeys[g][static_cast<size_t>(i)]);
    }
  }

  // One-shot pads, two rows of six.
  qv::Object* shots = b.group("OneShots", uiRoot, {0, kShotsTitleY, kScreenW, kFooter.y - kShotsTitleY});
  b.localized(b.label("OneShotsTitle", shots, {kMargin, kShotsTitleY, 400, 30}, "ONE-SHOTS", 22, kMuted,
                      kDepthText, true),
              "oneshots")
      ->setAlignment(qv::ui::TextAlign::Left);
  for (int i = 0; i < kOneShots; ++i) {
    int row = i / kPadsPerRow, col = i % kPadsPerRow;
    Box box{kMargin + static_cast<float>(col) * (kShotW + kPadGapX),
            kShotsTop + static_cast<float>(row) * (kShotH + kShotGapY), kShotW, kShotH};
    auto* s =
        b.sprite("Shot" + std::to_string(i + 1), shots, box, fxB::kOffSprite, Color::white(), kDepthPad);
    qv::Object* shot = &s->object();
    shot->setTag("fx");
    b.touchable(shot);
    shot->addComponent<qv::AudioSource>();
    shot->addComponent<fxB>();
    shot->addComponent<KeyboardKeySet>(kShotKeys[static_cast<size_t>(i)].key);
    b.label("number", shot, box.sub(0, 30, box.w, 44), std::to_string(i + 1), 34, kText, kDepthText, true);
    b.label("key", shot, box.sub(0, box.h - 38, box.w, 28), kShotKeys[static_cast<size_t>(i)].caption, 20,
            kMuted, kDepthText)
        ->object()
        .addComponent<keyLabelScr>();
  }

  qv::Object* footer = b.group("Footer", uiRoot, kFooter);
  b.localized(
      b.label(
          "Hint", footer, kFooter.inset(20),
          "Tap a pad to start its loop in time  \xC2\xB7  hold FX pads  \xC2\xB7  KEYS shows the keyboard",
          24, kMuted, kDepthText),
      "hint", false);

  // Why the sounds are not the ones asked for (a sound pack that did not load).
  if (!sounds.title.empty()) {
    constexpr Color kWarning = Color::hex(0x5A1E1E);
    auto* banner = b.sprite("PackMessage", uiRoot, kPackBanner, "white", kWarning, kDepthText + 5);
    b.label("title", &banner->object(), kPackBanner.sub(20, 10, kPackBanner.w - 40, 36), sounds.title, 28, kText,
            kDepthText + 6, true);
    b.label("detail", &banner->object(), kPackBanner.sub(20, 50, kPackBanner.w - 40, 62), sounds.detail, 22,
            kText, kDepthText + 6);
  }
  buildFollowUs(b, footer, {kScreenW - kMargin - 96, kFooter.y + 12, 96, 96});
}

void registerAppScenes(qv::Runtime& rt) {
  rt.registerScene("start", 0, buildStart);
  rt.registerScene("ios", 1, buildIos);
}

}  // namespace qv::scenes
