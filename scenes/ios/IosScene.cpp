#include "scenes/ios/IosScene.h"

#include <array>
#include <string>

#include "app/effects/FXButton.h"
#include "app/effects/FXMaster.h"
#include "app/effects/Mixer.h"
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
#include "app/wiring/Wiring.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "scenes/ios/AudioView.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/EffectsView.h"
#include "scenes/ios/FollowUsView.h"
#include "scenes/ios/KeyMap.h"
#include "scenes/ios/KnobsView.h"
#include "scenes/ios/LinkView.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/MeterView.h"
#include "scenes/ios/MidiView.h"
#include "scenes/ios/MixerLayout.h"
#include "scenes/ios/OwnSoundsRow.h"
#include "scenes/ios/PadSweep.h"
#include "scenes/ios/PresetInfo.h"
#include "scenes/ios/PianoView.h"
#include "scenes/ios/PressAction.h"
#include "scenes/ios/QuantizeView.h"
#include "scenes/ios/QuitDialog.h"
#include "scenes/ios/SettingsView.h"
#include "scenes/ios/RecordingPanel.h"
#include "scenes/ios/ScreenBuilder.h"
#include "scenes/ios/ScreenLayout.h"
#include "scenes/ios/ShotLook.h"
#include "scenes/ios/TextRoles.h"
#include "scenes/ios/TourPlacer.h"
#include "scenes/ios/TourView.h"
#include "scenes/start/StartScene.h"

namespace qv::scenes {
namespace {

using namespace look;

// Object names and pad names are separate because they differ for some rows: the group "Pads"
// holds "Pad1" to "Pad6", and the group "E" holds "Fx1" to "Fx6".
struct GroupLook {
  const char* object;   // the group object's name ("E" is the hold group)
  const char* padName;  // pad objects are padName + 1..6
  const char* icon;
  unsigned colour;
};
// The position in this table is the row index everywhere: it sets the height on screen, the row of
// kPadKeys, and the manager's Obj_loops and icons slots. Moving an entry without moving its key
// row gives the group another group's keys.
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

// A pad with the layout the loop engine reads: child 0 playing indicator (radial fill), child
// 1 the name label, then "loaded" (reverse marker), "Filler" (progress bar), "icon" and "key".
qv::Object* buildPad(ScreenBuilder& b, qv::Object* groupObject, const std::string& name, Box box,
                     Color colour, const KeyBinding& key) {
  using namespace layout;
  // A dark tile with a hint of the row colour: 16 percent colour over 84 percent base. The press
  // feedback gets the same value, so the pad returns to its own tint.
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
  // Must be the first child created under the pad, with the name label second, since the loop
  // engine reads these two by position. The glow and lit sprites hang under the indicator and so
  // do not shift that count.
  qv::Object* indicator = &sweep->object();
  // One depth below the pad's own sprite, so only the part reaching 34 units past the edges is
  // seen.
  b.sprite("Glow", indicator, box.inset(-34), "rounded glow", Color{colour.r, colour.g, colour.b, 0.9f},
           kDepthPad - 1)
      ->setType(qv::ui::SpriteType::Simple);
  // Covers the idle pad at kDepthPad and stays under the sweep at kDepthPad + 2, so the turning
  // wedge shows against the full row colour.
  b.sprite("Lit", indicator, box, "rounded", colour, kDepthPad + 1)->setType(qv::ui::SpriteType::Simple);
  auto* look = indicator->addComponent<PadSweep>();
  // The icon has the row colour on the dark idle pad and turns to translucent black on the lit
  // one, where the row colour would vanish.
  look->iconOff = colour;
  look->iconOn = Color{0, 0, 0, 0.75f};
  // Hides the sweep, glow and lit sprites together, as the last two are its children.
  indicator->setActive(false);

  auto* caption = b.caption("name", pad, box.sub(8, 88, box.w - 16, 44), "", 30, kText, kDepthText);
  caption->object().setTag("Labels");
  auto* marker =
      b.sprite("loaded", pad, box.sub(box.w - 40, box.h - 40, 28, 28), "arrow-left", kText, kDepthText);
  marker->setEnabled(false);
  b.sprite("Filler", pad, box.sub(14, box.h - 12, box.w - 28, 4), "white", Color{1, 1, 1, 0.35f},
           kDepthPad + 4, Fill::Horizontal)
      ->setFillAmount(0);
  // Finds the bar by the name given just above, so the two strings must stay the same.
  addPadFill(pad->findChild("Filler"));
  // Each pad starts with the beat icon whatever its row; the row's own icon name goes to the
  // preset manager in buildPads.
  b.sprite("icon", pad, box.sub(14, 14, 44, 44), "icon-beat", colour, kDepthText);
  // The box ends 12 units from the pad's right edge (62 minus 50), and right alignment keeps
  // captions of different widths on that line.
  auto* keyLabel = b.label("key", pad, box.sub(box.w - 62, 12, 50, 30), key.caption, 22, kText, kDepthText);
  keyLabel->setAlignment(qv::ui::TextAlign::Right);
  keyLabel->object().addComponent<keyLabelScr>();
  return pad;
}

// A view of the pad area that shows over the pads: a panel drawn (and hit) above them, with
// an opaque backdrop that takes the touches meant for what lies below.
qv::Object* buildView(ScreenBuilder& b, qv::Object* uiRoot, const char* name, Box box) {
  using namespace layout;
  qv::Object* view = b.group(name, uiRoot, box);
  view->addComponent<qv::ui::Panel>()->setDepth(kPanelViews);
  // buildTab's click handler looks for this component on the panel; without it the tab would do
  // nothing.
  view->addComponent<FXMaster>();
  // Uses the common cover area instead of `box`, so a view with a smaller box still hides the same
  // region.
  auto* backdrop = b.sprite("Backdrop", view, kViewCover, "white", kBackground, kDepthBackground);
  b.touchable(&backdrop->object());
  return view;
}

// A view tab (tag "b"): its click toggles its panel through the panel's FXMaster.
void buildTab(ScreenBuilder& b, qv::Object* parent, const char* name, Box box, const char* icon,
              const char* caption, const KeyBinding* key, qv::Object* panel) {
  qv::Object* tab = buildLitButton(b, parent, name, box, icon, caption, key, LitKind::StateAndPanels);
  tab->setTag("b");
  if (auto* toggle = panel->getComponent<FXMaster>()) toggle->button = tab;
  tab->getComponent<qv::ui::Button>()->onClickCallbacks.add([tab, panel] {
    if (auto* toggle = panel->getComponent<FXMaster>()) toggle->OnOff(tab);
  });
}

void buildTopBar(ScreenBuilder& b, qv::Object* uiRoot, AllAudioRecorder* controller, PresetScr* manager,
                 ::Mixer* mixer) {
  using namespace layout;
  auto* top = b.sprite("TopPanel", uiRoot, kTopBar, "white", kPanel, kDepthPanel);
  controller->TopPanel = top;
  b.caption("PresetCaption", &top->object(), kPresetCaption, "PRESET", 22, kMuted, kDepthText);
  manager->presetName = b.caption("PresetName", &top->object(), kPresetName, "", 50, kText, kDepthText);
  auto* info = b.label("PresetInfo", &top->object(), kPresetInfo, "", 24, kMuted, kDepthText, true);
  info->setMultiLine(false);
  auto* line = info->object().addComponent<PresetInfo>();
  line->presets = manager;
  line->mixer = mixer;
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
}

// Hands the stop button's LoopScreen back through `reset`. Its list of effect buttons is still
// empty at that point, since the effects view is built later; buildIos fills it.
void buildTransport(ScreenBuilder& b, qv::Object* uiRoot, AllAudioRecorder* controller, LoopScreen*& reset) {
  using namespace layout;
  qv::Object* transport = b.group("Transport", uiRoot, kTransport);
  buildButton(b, transport, "RandomButton", kRandomButton, "icon-random", "RANDOM", kRandomKey)
      ->addComponent<PressAction>([controller] { controller->AllRandom(); });
  buildButton(b, transport, "ResetButton", kResetButton, "icon-reset", "RESET", kResetKey)
      ->addComponent<PressAction>([controller] { controller->AllReset(); });
  qv::Object* stop = buildButton(b, transport, "LoopReset", kStopButton, "icon-stop", "STOP", kStopKey);
  stop->setTag("TopBtns");
  reset = stop->addComponent<LoopScreen>();
  // The key-label toggle tints its own caption: white while the labels show, grey otherwise.
  const Box h = kHelpButton;
  auto* help = b.caption("KeyHelp", transport, h.sub(8, 33, h.w - 16, 34), "KEYS", 26, kText, kDepthText);
  qv::Object* helpObject = &help->object();
  // The touch area belongs to the caption but must cover the whole button. The caption's centre
  // lies 50 units below the button's top (33 plus half of 34), so the collider is shifted down by
  // the rest. For a button 120 high that is 60 - 50 = 10 units, giving a y of -10. Horizontally
  // both centres agree, so x stays 0.
  helpObject->addComponent<qv::ui::BoxCollider>(qv::Vec2{h.w, h.h})->setCenter({0, -(h.h / 2 - 50)});
  helpObject->addComponent<KeyHelpScr>();
  helpObject->addComponent<KeyboardKeySet>(kHelpKey.key);
  // A child of the caption, yet drawn behind it thanks to the lower depth.
  b.sprite("bg", helpObject, h, "rounded", kButton, kDepthPanel + 1);
  auto* key = b.label("key", helpObject, h.sub(h.w - 84, 6, 74, 24), kHelpKey.caption, 18, kMuted, kDepthText, true);
  key->setAlignment(qv::ui::TextAlign::Right);
  key->setMultiLine(false);
  b.translated(key);
}

qv::Object* buildPads(ScreenBuilder& b, qv::Object* uiRoot, PresetScr* manager) {
  using namespace layout;
  qv::Object* mainPanel = b.group("MainPanel", uiRoot, {0, kRowsTop, kScreenW, kPadRows * kRowPitch});
  mainPanel->addComponent<qv::ui::Panel>()->setDepth(kPanelPads);
  // The reverse tab toggles the pads panel itself, so this panel needs the component just as the
  // covering views do.
  mainPanel->addComponent<FXMaster>();
  for (size_t g = 0; g < kGroups.size(); ++g) {
    const GroupLook& look = kGroups[g];
    Color colour = Color::hex(look.colour);
    float y = kRowsTop + static_cast<float>(g) * kRowPitch;
    qv::Object* groupObject = b.group(look.object, mainPanel, {0, y, kScreenW, kPadH});
    groupObject->setTag("ABC");
    // One looping source and one Player per row, shared by its six pads.
    groupObject->addComponent<qv::AudioSource>()->setLoop(true);
    manager->Obj_loops[g] = groupObject->addComponent<Player>();
    manager->icons[g] = look.icon;
    for (int i = 0; i < kPadsPerRow; ++i) {
      Box box{kMargin + static_cast<float>(i) * (kPadW + kPadGapX), y, kPadW, kPadH};
      // Names count from 1 while the key table counts from 0: the first pad of the first row is
      // "Beat1" and takes kPadKeys[0][0], the "1" key.
      buildPad(b, groupObject, look.padName + std::to_string(i + 1), box, colour,
               kPadKeys[g][static_cast<size_t>(i)]);
    }
  }
  return mainPanel;
}

qv::Object* buildOneShots(ScreenBuilder& b, qv::Object* uiRoot) {
  using namespace layout;
  qv::Object* shots = buildView(b, uiRoot, "OneShots", kPadArea);
  for (int i = 0; i < kOneShots; ++i) {
    const int row = i / kShotColumns, col = i % kShotColumns;
    Box box = slot(kShotsTop + static_cast<float>(row) * (kShotH + kShotGapY), kShotH, kShotColumns, col);
    auto* s = b.sprite("Shot" + std::to_string(i + 1), shots, box, fxB::kOffSprite, Color::white(), kDepthPad);
    s->setType(qv::ui::SpriteType::Sliced);  // the art's round corners at any size
    qv::Object* shot = &s->object();
    shot->setTag("fx");
    b.touchable(shot);
    shot->addComponent<qv::AudioSource>();
    shot->addComponent<fxB>();
    const KeyBinding& key = kShotKeys[static_cast<size_t>(i)];
    if (key.caption) shot->addComponent<KeyboardKeySet>(key.key);
    b.caption("number", shot, box.sub(0, box.h / 2 - 40, box.w, 64), std::to_string(i + 1), 56, kText,
              kDepthText);
    b.label("key", shot, box.sub(0, box.h - 64, box.w, 30), key.caption ? key.caption : "", 24, kMuted,
            kDepthText, true)
        ->object()
        .addComponent<keyLabelScr>();
    auto* looks = shot->addComponent<ShotLook>();
    looks->text = kText;
    looks->key = kMuted;
    looks->litText = kBackground;
  }
  return shots;
}

// The main camera's mixer over the scene's mixer layout (none in a run without audio).
::Mixer* buildMixer(qv::Runtime& rt, qv::Object* camera) {
  // The component is added even without an audio engine, because buildIos dereferences the result
  // and the steppers store their labels in it. Only the wiring to the mixer layout is skipped.
  auto* mixer = camera->addComponent<::Mixer>();
  if (auto* engine = rt.service<qv::AudioEngine>()) wireMixer(*mixer, buildMixerLayout(engine->mixer()));
  return mixer;
}

}  // namespace

void buildIos(qv::Runtime& rt) {
  using namespace layout;
  app::wiring::installWiring();
  qv::Runtime::BuildScope scope(rt);

  // The localization service first, so every label finds it initialized.
  rt.createObject("Localization")->addComponent<LocalizeSpace::Localizator>();

  qv::Object* camera = rt.createObject("Main Camera");
  auto* controller = camera->addComponent<AllAudioRecorder>();
  ::Mixer* mixer = buildMixer(rt, camera);

  qv::Object* uiRoot = rt.createObject("UI Root");
  uiRoot->addComponent<qv::ui::UiRoot>();
  // The start runs the first-run mark and puts every pad knob into volume mode.
  uiRoot->addComponent<LoadingScript>()->starterOnStart = true;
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
  mixer->A = master;  // getSpeed reports the master loop's rate
  qv::Object* presets = rt.createObject("Presets", managerObject);
  manager->Presets = presets;
  const app::SoundPack::Outcome sounds = app::SoundPack::buildPresets(rt, *presets);

  buildTopBar(b, uiRoot, controller, manager, mixer);
  buildQuantizeControl(b, uiRoot->findChild("TopPanel"));
  LoopScreen* fullReset = nullptr;
  buildTransport(b, uiRoot, controller, fullReset);

  // The pad area's four views, in draw order: the pads, then the views that cover them.
  qv::Object* mainPanel = buildPads(b, uiRoot, manager);
  EffectsView effects = buildEffectsView(b, uiRoot, camera, *mixer);
  fullReset->fxbtns = effects.resetOrder;
  qv::Object* shots = buildOneShots(b, uiRoot);
  buildView(b, uiRoot, "SlidersPanel", kSlidersArea);

  qv::Object* tabs = b.group("ViewTabs", uiRoot, {0, kTabsY, kScreenW, kTabsH});
  buildTab(b, tabs, "ReverseTab", kTabReverse, "icon-reverse", "REVERSE", &kReverseKey, mainPanel);
  buildTab(b, tabs, "EffectsTab", kTabEffects, "icon-xy", "XY PAD", nullptr, effects.panel);
  buildTab(b, tabs, "ShotsTab", kTabShots, "icon-shots", "ONE-SHOTS", nullptr, shots);

  // The tools bar: the effects-view button now; the other tools buttons fill their boxes later.
  qv::Object* tools = b.group("ToolsBar", uiRoot, kToolsBar);
  qv::Object* fxView =
      buildLitButton(b, tools, "FXbtnsprt", kToolEffects, "icon-fx", "EFFECTS", &kEffectsViewKey, LitKind::Texturer);
  auto* view = fxView->addComponent<FXButton>();
  view->fxbg = effects.glow;
  view->fxall = effects.panel;
  view->mainall = mainPanel;
  view->trigger = effects.hint;
  auto* strip = b.sprite("ButtonsAnchorFX", tools, kToolEffects.sub(36, kToolEffects.h + 2, kToolEffects.w - 72, 4),
                         "white", kAccent, kDepthText);
  strip->setAlpha(0);

  qv::Object* footer = b.group("Footer", uiRoot, kFooter);
  // The whole footer's height: a hint too long for one line takes a second (between words, or
  // between the characters of Chinese and Japanese) rather than shrinking.
  auto* hint = b.label("Hint", footer, kFooter.sub(12, 3, kFooter.w - 24, kFooter.h - 6),
                       "Tap a pad to start its loop in time  \xC2\xB7  hold FX pads  \xC2\xB7  KEYS shows the keyboard", 22,
                       kMuted, kDepthText);
  b.localized(hint, "hint", false);
  buildFollowUs(b, uiRoot, kFollowUs);
  buildKnobs(b, uiRoot);
  buildPiano(b, uiRoot);
  buildMeter(b, uiRoot, kMeterBand);
  buildRecording(b, uiRoot, rt.find("Transport"), controller);
  // Behind the recordings panel, over the rest of the screen: where the panel is narrower than
  // the window (landscape) the screen around it is dimmed and takes no touches while it shows.
  if (qv::Object* recordings = uiRoot->findChild("RecPanel")) {
    auto* shade = b.sprite("Shade", recordings, kModalPanel, "white", Color{0, 0, 0, 0.6f}, kDepthBackground);
    b.touchable(&shade->object());
  }
  buildOwnSounds(b, uiRoot);

  // Why the sounds are not the ones asked for (a sound pack that did not load).
  if (!sounds.title.empty()) {
    constexpr Color kWarning = Color::hex(0x5A1E1E);
    auto* banner = b.sprite("PackMessage", uiRoot, kPackBanner, "white", kWarning, kDepthText + 5);
    b.label("title", &banner->object(), kPackBanner.sub(20, 10, kPackBanner.w - 40, 36), sounds.title, 28, kText,
            kDepthText + 6, true);
    b.label("detail", &banner->object(), kPackBanner.sub(20, 50, kPackBanner.w - 40, 62), sounds.detail, 22,
            kText, kDepthText + 6);
  }
  // Said in the log already; the window says it too, over the footer's hint.
  if (auto* engine = rt.service<qv::AudioEngine>(); engine && engine->withoutSound()) {
    constexpr Color kWarning = Color::hex(0x5A1E1E);
    auto* banner = b.sprite("NoSound", uiRoot, kNoSoundBanner, "white", kWarning, kDepthText + 5);
    auto* text = b.label("text", &banner->object(), kNoSoundBanner.inset(10), "No sound: no audio device could be opened",
                         24, kText, kDepthText + 6, true);
    b.localized(text, "nosound", false);
  }
  const SettingsView settings = buildSettings(b, uiRoot);
  buildLinkRow(b, uiRoot);
  buildMidiRow(b, settings.midiRow);
  buildAudioRow(b, settings.audioRow);
  buildTour(b, uiRoot);
  buildBackKey(b, uiRoot, controller);
  // Last: the regions it places are every child of the root made above.
  auto* screen = uiRoot->addComponent<ScreenLayout>();
  screen->adopt(b);
  if (qv::Object* tour = uiRoot->findChild("Tour"))
    if (auto* placer = tour->getComponent<TourPlacer>()) placer->layout = screen;
  uiRoot->addComponent<TextRoles>();
}

// Only registers the build functions under their names and indices; neither scene is built by this
// call.
void registerAppScenes(qv::Runtime& rt) {
  rt.registerScene("start", 0, buildStart);
  rt.registerScene("ios", 1, buildIos);
}

}  // namespace qv::scenes
