#include "scenes/ios/TourView.h"

#include <array>
#include <string>

#include "app/shell/AnimationButton.h"
#include "app/shell/Aspects.h"
#include "app/shell/ConvertingAspectPanel.h"
#include "app/common/Texturer.h"
#include "app/shell/UnAnchorer.h"
#include "app/shell/tutorialDJ.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/PressAction.h"
#include "scenes/ios/SettingsView.h"
#include "scenes/ios/TourPlacer.h"

namespace qv::scenes {
namespace {

using namespace layout;

// In front of every view and bar, behind the follow-us column (100), which is closed (and
// untouchable) whenever the tour can show.
constexpr int kTourPanelDepth = 90;
constexpr float kCardW = 940, kCardH = 190, kCardGap = 28;
// The shared hint and the dots sit on a card in the middle of the screen, where no stage's
// card goes; a long hint shrinks to the card's width.
constexpr Box kHintCard{150, 850, kScreenW - 300, 330};
constexpr Box kHintBox{kHintCard.x + 28, 880, kHintCard.w - 56, 56};
constexpr float kDotsY = 960, kDotSize = 36, kDotGap = 22;
constexpr Box kNextBox{(kScreenW - 120) / 2, 1030, 120, 120};

struct StageLook {
  const char* object;  // the stage's object name
  Box area;            // what the stage points at (a box of the layout)
  const char* target;  // the control it explains, looked for by name when the stage shows
  const char* key;     // localization key of its text
  const char* english;
};

constexpr Box span(Box a, Box b) { return {a.x, a.y, b.x + b.w - a.x, a.h}; }

const std::array<StageLook, tutorialDJ::kStages>& stages() {
  static const std::array<StageLook, tutorialDJ::kStages> table = {{
      {"TourLoops", {0, kRowsTop, kScreenW, kPadRows * kRowPitch}, "MainPanel", "tour.loops",
       "Tap a pad to start its loop, always in time with the others"},
      {"TourSkins", span(kPrevArrow, kNextArrow), "PresetName", "tour.presets",
       "Switch between sound presets with the arrows"},
      {"TourFX", kToolEffects, "FXbtnsprt", "tour.effects",
       "Open the effects: drag on the XY pad to filter, echo or add reverb to the whole mix"},
      {"TourTrigger", kTabShots, "ShotsTab", "tour.oneshots", "One-shots play a sound once on every tap"},
      {"TourUpTools", span(kRandomButton, kStopButton), "Transport", "tour.transport",
       "Start a random mix, reset it or stop everything"},
      {"TourDownTools", span(kToolVolume, kToolPiano), "VolumeButton", "tour.tools",
       "Set the volume, pitch and pan of each pad"},
      {"TourRecTrack", kRecordButton, "RecButton_Rec", "tour.rectrack", "Record your mix to a WAV file"},
      {"TourRecLoop", kOwnSoundsRow, "M1", "tour.recloop",
       "Record your own sounds with the microphone and play them from pads"},
      {"TourLoad", kOwnSoundsRow, "I1", "tour.load", "Load an mp3 or wav file of your own onto the import pad"},
  }};
  return table;
}

// One stage: a glowing frame around its area and a card with its text on the side of the
// screen the area leaves free.
qv::Object* buildStage(ScreenBuilder& b, qv::Object* overlay, const StageLook& s) {
  qv::Object* stage = b.group(s.object, overlay, {0, 0, kScreenW, kScreenH});
  stage->getComponent<qv::ui::Widget>()->setAlpha(0);
  b.sprite("frame", stage, s.area.inset(-10), "tour frame", Color::white(), kDepthText + 2)
      ->setType(qv::ui::SpriteType::Sliced);
  const bool upperHalf = s.area.y + s.area.h / 2 < kScreenH / 2;
  const float cardY = upperHalf ? s.area.y + s.area.h + kCardGap : s.area.y - kCardGap - kCardH;
  const Box card{(kScreenW - kCardW) / 2, cardY, kCardW, kCardH};
  auto* back = b.sprite("card", stage, card, "rounded", look::kPanel, kDepthText + 2);
  back->setType(qv::ui::SpriteType::Sliced);
  auto* text = b.label("text", &back->object(), card.inset(28), s.english, 38, look::kText, kDepthText + 3);
  text->setAlignment(qv::ui::TextAlign::Center);
  b.localized(text, s.key, false);
  return stage;
}

// The restart sits in the settings area's tour row; the press closes the area first, so the
// tour's first stage shows over the whole screen.
void buildTourButton(ScreenBuilder& b, qv::Object* uiRoot, tutorialDJ* tour) {
  qv::Object* row = uiRoot->findChild("SettingsPanel/TourRow");
  auto* base = b.sprite("TourButton", row ? row : uiRoot, kTourButton, kUnlitArt, Color::white(), kDepthPanel + 2);
  base->setType(qv::ui::SpriteType::Sliced);
  qv::Object* button = &base->object();
  b.touchable(button);
  pressFeedback(button, Color::white());
  button->addComponent<Texturer>(kUnlitArt, kLitArt, false);
  button->addComponent<PressAction>([tour, uiRoot] {
    if (qv::Object* panel = uiRoot->findChild("SettingsPanel"))
      if (auto* area = panel->getComponent<SettingsArea>()) area->show(false);
    tour->RestartTutor();
  });
  const Box icon = kTourButton.sub(18, 13, 64, 64);
  b.sprite("icon", button, icon, "icon-tour", look::kText, kDepthText);
  b.caption("caption", button, kTourButton.sub(90, 10, kTourButton.w - 104, kTourButton.h - 20), "RESTART", 30,
            look::kText, kDepthText);
  tour->TutLock = button;
}

// The screen's shape is classified once, from the window's size as the scene is made (logged).
// ScreenLayout fits the regions to every window shape, and places the two bars at the screen's
// edges itself, over the neutral adaptation they carry.
// The static widget trees stop re-evaluating their anchors once the layout has settled.
void adaptToScreen(qv::Runtime& rt, qv::Object* uiRoot) {
  if (rt.input().screenWidth() <= 0 || rt.input().screenHeight() <= 0) {
    qv::log::debug("screen shape: no window size yet (minimised); layout left as built");
  } else {
    static constexpr const char* kNames[] = {"iphone", "ipad", "iphoneX"};
    const typeDevice device = Aspects::CurrentDevice(rt);
    qv::log::debug(std::string("screen shape: ") + kNames[static_cast<int>(device)] + ", ratio " +
                  std::to_string(Aspects::resolutionScreen));
  }
  for (const char* name : {"TopPanel", "ToolsBar"})
    if (qv::Object* o = rt.find(name)) o->addComponent<ConvertingAspectPanel>()->isChangeOffset = false;
  auto* freeze = uiRoot->addComponent<UnAnchorer>();
  for (const char* name : {"TopPanel", "Transport", "ViewTabs", "MainPanel", "OneShots", "ToolsBar", "Footer"})
    if (qv::Object* o = rt.find(name)) freeze->Massive.push_back(o);
}

}  // namespace

qv::Object* buildTour(ScreenBuilder& b, qv::Object* uiRoot) {
  qv::Runtime& rt = uiRoot->runtime();
  adaptToScreen(rt, uiRoot);

  qv::Object* group = b.group("Tour", uiRoot, kTourOverlay);
  group->addComponent<qv::ui::Panel>()->setDepth(kTourPanelDepth);
  auto* dim = b.sprite("Tutorial", group, kTourOverlay, "tour dim", Color::white(), kDepthBackground);
  dim->setType(qv::ui::SpriteType::Simple);
  qv::Object* overlay = &dim->object();
  b.touchable(overlay);

  std::array<qv::Object*, tutorialDJ::kStages> made{};
  for (size_t i = 0; i < stages().size(); ++i) made[i] = buildStage(b, overlay, stages()[i]);

  b.sprite("TourHintCard", overlay, kHintCard, "rounded", look::kPanel, kDepthText + 1)
      ->setType(qv::ui::SpriteType::Sliced);
  auto* hint = b.label("TourHint", overlay, kHintBox, "Tap anywhere to go on", 40, look::kText, kDepthText + 3, true);
  hint->setAlignment(qv::ui::TextAlign::Center);
  hint->setMultiLine(false);
  b.localized(hint, "tour.next");
  // The second text label the tour keeps (shown on no platform of ours): inactive from start.
  auto* second = b.label("TourHintAlt", overlay, kHintBox, "Tap anywhere to go on", 40, look::kText, kDepthText + 3);
  b.localized(second, "tour.next");

  const float dotsW = tutorialDJ::kStages * kDotSize + (tutorialDJ::kStages - 1) * kDotGap;
  qv::Object* dots = b.group("TourDots", overlay, {(kScreenW - dotsW) / 2, kDotsY, dotsW, kDotSize});
  for (int i = 0; i < tutorialDJ::kStages; ++i) {
    const Box dot{(kScreenW - dotsW) / 2 + float(i) * (kDotSize + kDotGap), kDotsY, kDotSize, kDotSize};
    b.sprite("Dot" + std::to_string(i + 1), dots, dot, i == 0 ? tutorialDJ::kCurrentDot : tutorialDJ::kOtherDot,
             Color::white(), kDepthText + 3);
  }

  // The arrow pulses and shines to say "tap"; it has no touch area of its own, so a tap on it
  // is a tap on the overlay.
  auto* next = b.sprite("TourNext", overlay, kNextBox, "circle", look::kAccent, kDepthText + 4);
  auto* shine = b.sprite("shine", &next->object(), kNextBox.inset(-22), "rounded glow",
                         Color{1, 1, 1, 0}, kDepthText + 3);
  shine->setType(qv::ui::SpriteType::Sliced);
  b.sprite("icon", &next->object(), kNextBox.inset(30), "arrow-right", look::kBackground, kDepthText + 5);
  auto* pulse = next->object().addComponent<AnimationButton>();
  pulse->shineImage = shine;
  pulse->isScaling = true;
  pulse->scalingStep = 0.12f;
  pulse->endAnim = 0.8f;

  auto* tour = overlay->addComponent<tutorialDJ>();
  tour->Loops = made[0];
  tour->Skins = made[1];
  tour->FX = made[2];
  tour->Trigger = made[3];
  tour->UpTools = made[4];
  tour->DownTools = made[5];
  tour->RecTrack = made[6];
  tour->RecLoop = made[7];
  tour->Load = made[8];
  for (size_t i = 0; i < made.size(); ++i) tour->targets[i] = {made[i], stages()[i].target};
  // The frames, cards and hint follow the screen's layout (ScreenLayout tells the placer).
  auto* placer = group->addComponent<TourPlacer>();
  placer->dim = overlay;
  for (size_t i = 0; i < made.size(); ++i)
    placer->stages.push_back({made[i], made[i]->findChild("frame"), made[i]->findChild("card"), stages()[i].area});
  placer->hintBlock = kHintCard;
  for (const char* name : {"TourHintCard", "TourHint", "TourHintAlt", "TourDots", "TourNext"}) {
    if (qv::Object* o = overlay->findChild(name)) {
      placer->hint.push_back(o);
      placer->hintBoxes.push_back(b.boxOf(o));
    }
  }
  tour->DotLine = dots;
  tour->lblAndroid = hint;
  tour->lbl = second;
  buildTourButton(b, uiRoot, tour);
  return overlay;
}

}  // namespace qv::scenes
