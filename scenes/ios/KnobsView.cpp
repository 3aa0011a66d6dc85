/*
 * Builds the controls for pad and group levels from pads that already exist: it walks the tagged
 * groups below the main panel, lays a knob over each loop pad, and gathers the same pads by group
 * for the sliders. A pad knob holds its pad directly, while group sliders and pan knobs report to
 * one PanVolume shared on the sliders panel. The tools buttons carry the mode that their
 * PanelSwitcher gets. Pads, views and tools bar have to be in place first, since their boxes,
 * colours and components are read here.
 */
#include "scenes/ios/KnobsView.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/effects/FXMaster.h"
#include "app/effects/FillAmounter.h"
#include "app/effects/PanVolume.h"
#include "app/effects/PanelSwitcher.h"
#include "app/effects/UIKnob.h"
#include "app/loops/ScrButton.h"
#include "platform/engine/Object.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/DoubleClickAction.h"
#include "scenes/ios/KeyMap.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/ScreenBuilder.h"

namespace qv::scenes {
namespace {

using namespace look;

// The tools buttons' keys: the left-hand modifiers and Home, which nothing else plays.
struct Tool {
  const char* name;
  Box box;
  const char* icon;
  const char* caption;
  KeyBinding key;
  // Handed to the button's PanelSwitcher as its Control_type. Two entries may share a mode, so it
  // does not identify a button.
  int mode;
};
const std::array<Tool, 4> kTools = {{
    {"VolumeButton", layout::kToolVolume, "icon-volume", "VOLUME", {Key::LeftShift, "SHIFT"}, FillAmounter::Volume},
    {"PitchButton", layout::kToolPitch, "icon-pitch", "PITCH", {Key::LeftControl, "CTRL"}, FillAmounter::Pitch},
    {"PanButton", layout::kToolPan, "icon-pan", "PAN", {Key::LeftAlt, "ALT"}, FillAmounter::Pan},
    {"PianoButton", layout::kToolPiano, "icon-piano", "PIANO", {Key::RightControl, "RCTRL"}, FillAmounter::Volume},
}};

// The group words of the sliders' titles, in the rows' order (PanVolume's group indexes).
constexpr std::array<const char*, PanVolume::kGroups> kGroupWords = {
    "group.beat", "group.bass", "group.lead", "group.pad", "group.fx", "group.perc", "group.vox"};

// Used for pad knobs and pan knobs alike. On a 150-high pad the value text ends at 112 + 6 + 30 =
// 148, so a size above 114 would push it past the pad's lower edge; a slider column is about 137
// wide.
constexpr float kKnobSize = 112;

// Object names made of a prefix and a suffix (appended, not `"literal" + string`, which
// GCC 12's optimiser warns about without cause).
std::string named(const char* prefix, const std::string& suffix) {
  std::string name(prefix);
  name.append(suffix);
  return name;
}

// The row colour of a pad: its lit face (child 0 "Playing", then "Lit").
Color rowColour(const qv::Object& pad) {
  // Depends on how the pad was built: without a first child, a "Lit" below it or a sprite on that,
  // the knob falls back to the accent colour.
  qv::Object* lit = pad.childCount() > 0 ? pad.child(0)->findChild("Lit") : nullptr;
  auto* sprite = lit ? lit->getComponent<qv::ui::Sprite>() : nullptr;
  return sprite ? sprite->color() : kAccent;
}

// Formats a knob position from 0 to 1, where 0.5 is the neutral middle for pitch and pan. Modes
// without a case of their own read as a percentage, so 0.8 gives "80%".
std::string knobText(int mode, float v) {
  char text[16];
  switch (mode) {
    case FillAmounter::Pitch:
      // Position 0 reads 0.50, 0.5 reads 1.00 and 1 reads 1.50, each after the times sign.
      std::snprintf(text, sizeof text, "\xC3\x97%.2f", static_cast<double>(v + 0.5f));
      break;
    case FillAmounter::Pan: {
      // Scales to -100..100 around the middle: 0.25 gives -50 and "L50", 1 gives "R100". Rounding
      // comes before the zero test, so 0.502 (0.4) still reads "C".
      const int p = static_cast<int>(std::lround((v - 0.5f) * 200));
      if (p == 0) return "C";
      std::snprintf(text, sizeof text, "%c%d", p < 0 ? 'L' : 'R', std::abs(p));
      break;
    }
    default:
      std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(v * 100)));
      break;
  }
  return text;
}

// A turning knob: the ring in the row's colour, the face (first child) that turns, the value
// below it.
void buildPadKnob(ScreenBuilder& b, qv::Object* row, qv::Object* pad) {
  using namespace layout;
  // On a 160 x 150 pad the ring starts 24 in and 4 down, which puts its centre 60 below the pad's
  // top and the pad's own centre 15 lower. The collider hangs on the ring, so its centre is
  // shifted by -15 (its y runs up, the layout's down) to cover the pad exactly.
  const Box padBox = b.boxOf(pad);
  const Box box{padBox.x + (padBox.w - kKnobSize) / 2, padBox.y + 4, kKnobSize, kKnobSize};
  auto* ring = b.sprite(named("Knob", pad->name()), row, box, "knob-ring", rowColour(*pad), kDepthPad);
  qv::Object* knobObject = &ring->object();
  b.sprite("face", knobObject, box.inset(10), "knob", Color::white(), kDepthPad + 1);
  // Added after the face, which has to stay the first child. The text is empty until the knob
  // first reports a value.
  auto* text = b.label("value", knobObject, padBox.sub(0, kKnobSize + 6, padBox.w, 30), "", 24, kText, kDepthText);
  // The whole pad's box takes the drag, so the knob is easy to catch.
  knobObject->addComponent<qv::ui::BoxCollider>(Vec2{padBox.w, padBox.h})
      ->setCenter({0, -(padBox.h / 2 - 4 - kKnobSize / 2)});
  knobObject->setTag("KrutilkaMain");
  auto* knob = knobObject->addComponent<FillAmounter>();
  knob->loops = pad;
  // Reads knobtype at each change instead of capturing it, so the same label follows the knob from
  // percent to pitch or pan.
  knob->OnValueChange.add([knob, text](float v) { text->setText(knobText(knob->knobtype, v)); });
}

// Mirrors the pad groups: one knob row for each "ABC" group, in that group's box, and one knob for
// each child with a ScrButton. Other children are passed over.
void buildKnobRows(ScreenBuilder& b, qv::Object* uiRoot, qv::Object* mainPanel) {
  using namespace layout;
  qv::Object* rows = b.group("KnobRows", uiRoot, kKnobRows);
  rows->setTag("Volumes");
  auto* panel = rows->addComponent<qv::ui::Panel>();
  panel->setDepth(kPanelViews);
  // The rows start fully transparent over the pads.
  panel->setAlpha(0);
  b.touchable(&b.sprite("Backdrop", rows, kViewCover, "white", kBackground, kDepthBackground)->object());
  for (qv::Object* group : mainPanel->children()) {
    if (group->tag() != "ABC") continue;
    qv::Object* row = b.group(named("Knobs", group->name()), rows, b.boxOf(group));
    for (qv::Object* pad : group->children()) {
      if (pad->getComponent<ScrButton>()) buildPadKnob(b, row, pad);
    }
  }
}

// A pan knob: a UIKnob whose face turns; it is the slider's first child.
UIKnob* buildPanKnob(ScreenBuilder& b, qv::Object* slider, int group, Box column, float y) {
  using namespace layout;
  const Box box{column.x + (column.w - kKnobSize) / 2, y, kKnobSize, kKnobSize};
  auto* ring = b.sprite(named("P", std::to_string(group)), slider, box, "knob-ring", kMuted, kDepthPad);
  auto* face = b.sprite("face", &ring->object(), box.inset(10), "knob", Color::white(), kDepthPad + 1);
  auto* knob = ring->object().addComponent<UIKnob>();
  knob->foreground = &face->object();
  knob->default_value = 0.5f;
  return knob;
}

// Works in two passes: first the pads are sorted into PanVolume's groups, then one column is built
// for each group index, even if no pads were found for it.
void buildSliders(ScreenBuilder& b, qv::Object* sliders, qv::Object* mainPanel) {
  using namespace layout;
  auto* levels = sliders->addComponent<PanVolume>();
  int group = 0;
  for (qv::Object* g : mainPanel->children()) {
    // The index counts tagged groups in child order, so that order has to match kGroupWords.
    // Groups beyond kGroups are left out, which keeps the index inside objs.
    if (g->tag() != "ABC" || group >= PanVolume::kGroups) continue;
    for (qv::Object* pad : g->children()) {
      if (pad->getComponent<ScrButton>()) levels->objs[static_cast<size_t>(group)].push_back(pad);
    }
    ++group;
  }

  // Stacks each column downwards in screen coordinates: title at 396, pan knob at 452, its caption
  // at 568, track from 624 to 1444. The 90 kept below the track holds the value text.
  const float top = kSlidersArea.y + 24;
  const float knobY = top + 56, panY = knobY + kKnobSize + 4;
  const float trackY = panY + 56, trackH = kSlidersArea.y + kSlidersArea.h - 90 - trackY;
  for (int i = 0; i < PanVolume::kGroups; ++i) {
    const Box column = slot(top, kSlidersArea.h - 48, PanVolume::kGroups, i);
    b.localized(b.label(named("title", std::to_string(i)), sliders, column.sub(0, 0, column.w, 40), "", 26, kText,
                        kDepthText, true),
                kGroupWords[static_cast<size_t>(i)]);

    // The 48-high thumb is centred on the track's end and sticks out by half its height, hence the
    // collider's extra 48.
    const Box track{column.x + (column.w - 36) / 2, trackY, 36, trackH};
    auto* trackSprite = b.sprite(named("S", std::to_string(i)), sliders, track, "slider-track", kButton, kDepthPad);
    qv::Object* sliderObject = &trackSprite->object();
    sliderObject->setTag("KrutilkaSlider");
    // Has to come before the caption, fill and thumb, so that the pan knob is the slider's first
    // child.
    UIKnob* pan = buildPanKnob(b, sliderObject, i, column, knobY);
    // Boxes cut from the column are relative to its top, so the screen position panY has top taken
    // off: 568 - 396 = 172.
    b.caption("pan", sliderObject, column.sub(0, panY - top, column.w, 30), "PAN", 22, kMuted, kDepthText);
    auto* fill = b.sprite("fill", sliderObject, track.inset(6), "white", Color::white(), kDepthPad + 1);
    auto* thumb = b.sprite("thumb", sliderObject, {column.x + (column.w - 104) / 2, track.y, 104, 48},
                           "slider-thumb", Color::white(), kDepthPad + 2);
    auto* percent = b.label("value", sliderObject, column.sub(0, track.y + track.h + 20 - top, column.w, 34),
                            "100%", 26, kText, kDepthText);
    // The column's width takes the touch, not just the narrow track.
    sliderObject->addComponent<qv::ui::BoxCollider>(Vec2{column.w, track.h + 48});
    auto* slider = sliderObject->addComponent<qv::ui::Slider>();
    slider->setFillDirection(qv::ui::ProgressBar::Direction::BottomToTop);
    slider->setForeground(fill);
    slider->setThumb(&thumb->object());
    slider->onChange.add([levels, slider, percent](float v) {
      percent->setText(knobText(FillAmounter::Volume, v));
      levels->goSlide(*slider);
    });
    pan->OnValueChange.add([levels, pan](float) { levels->goKnob(*pan); });
    // A double click on the track or the thumb puts the group back to full volume.
    for (qv::Object* o : {sliderObject, &thumb->object()}) {
      o->addComponent<DoubleClickAction>([slider] { slider->setValue(1); });
    }
  }
}

void buildSlidersTab(ScreenBuilder& b, qv::Object* tabs, qv::Object* sliders) {
  // The null pointer means that this tab gets no key.
  qv::Object* tab =
      buildLitButton(b, tabs, "SlidersTab", layout::kTabSliders, "icon-volume", "MIXER", nullptr, LitKind::StateAndPanels);
  tab->setTag("b");
  if (auto* toggle = sliders->getComponent<FXMaster>()) toggle->button = tab;
  tab->getComponent<qv::ui::Button>()->onClickCallbacks.add([tab, sliders] {
    // Looked up at each click; without an FXMaster on the panel the click does nothing here.
    if (auto* toggle = sliders->getComponent<FXMaster>()) toggle->OnOff(tab);
  });
}

void buildTools(ScreenBuilder& b, qv::Object* tools) {
  // Iterates by reference, so that the key's address points into the static table and not at a
  // copy that ends with the loop pass.
  for (const Tool& t : kTools) {
    qv::Object* button = buildLitButton(b, tools, t.name, t.box, t.icon, t.caption, &t.key, LitKind::Texturer);
    button->setTag("ToolsBtns");
    button->addComponent<PanelSwitcher>()->Control_type = t.mode;
  }
  // The effects-view button is the row's fifth: opening it closes these views, and theirs
  // close it.
  if (qv::Object* effects = tools->findChild("FXbtnsprt")) effects->setTag("ToolsBtns");
}

}  // namespace

void buildKnobs(ScreenBuilder& b, qv::Object* uiRoot) {
  qv::Object* mainPanel = uiRoot->findChild("MainPanel");
  qv::Object* sliders = uiRoot->findChild("SlidersPanel");
  qv::Object* tabs = uiRoot->findChild("ViewTabs");
  qv::Object* tools = uiRoot->findChild("ToolsBar");
  // Checked before anything is built: if one of the four is missing, the scene gets none of these
  // controls instead of a part of them.
  if (!mainPanel || !sliders || !tabs || !tools) return;
  buildKnobRows(b, uiRoot, mainPanel);
  buildSliders(b, sliders, mainPanel);
  buildSlidersTab(b, tabs, sliders);
  buildTools(b, tools);
}

}  // namespace qv::scenes
