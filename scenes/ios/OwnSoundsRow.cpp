/*
 * Builds the row of seven pads for the user's own sounds, with the message box and file browser
 * that go with it. Every pad starts from padBase, which gives it a face, a key, an indicator and
 * labels, and its own builder then adds the audio and recording or loading components.
 * buildOwnSounds makes shared objects before the pads that take pointers to them: the message box
 * for the import loader, the recorder for the sample pads. The file browser is only described
 * here, as a function stored in the loader that fills whatever root object it is given. The loader
 * also holds callbacks for captions and translated words.
 */
#include "scenes/ios/OwnSoundsRow.h"

#include <array>
#include <string>

#include "app/loops/KeyboardKeySet.h"
#include "app/loops/Player.h"
#include "app/loops/ScrButton.h"
#include "app/localization/LanguageFonts.h"
#include "app/localization/Localizator.h"
#include "app/localization/UILocalize.h"
#include "app/loops/keyLabelScr.h"
#include "app/ownsounds/LAFM_ButtonSample.h"
#include "app/ownsounds/LAFM_MainScr.h"
#include "app/ownsounds/Messenger.h"
#include "app/ownsounds/Microphoner.h"
#include "app/ownsounds/ShortName.h"
#include "app/ownsounds/UIOpenFileDialog.h"
#include "app/ownsounds/goMic.h"
#include "app/ownsounds/iTunes.h"
#include "app/shell/BackButton.h"
#include "app/wiring/OwnSoundsWiring.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/DragScrollView.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenColor.h"
#include "platform/ui/TweenScale.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/KeyMap.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/PadSweep.h"
#include "scenes/ios/ScreenBuilder.h"

namespace qv::scenes {
namespace {

using namespace look;
using namespace layout;

// Over every view of the pad area and the tools bar.
constexpr int kPanelModal = 5;
// Two microphones in slots 0 and 1, two samples in 2 and 3, three imports in 4 to 6. The slot
// picks both the pad's box and its entry in kOwnKeys, so a change here has to go through the key
// table and the slot sums in the pad builders.
constexpr int kPads = 7;
constexpr Color kMicColour = Color::hex(0xFF5C8A);
constexpr Color kSampleColour = Color::hex(0xFFB347);
constexpr Color kImportColour = Color::hex(0x7FD1FF);
// The characters of a file name an import pad's caption shows.
constexpr size_t kPadNameChars = 10;
// The file browser's column of places.
constexpr float kPlacesW = 230, kPlaceH = 80;

// One row of the file browser (a place or an entry): a rounded face with its touch area, a
// one-line label and a folder icon; the entries also drag the list they sit in.
struct BrowserRowLook {
  // textInset is the width taken off the row for the label, so the space right of the text is
  // textInset - textX: 76 - 64 = 12 for a place, 130 - 100 = 30 for a file entry.
  float width, height;
  float textX, textInset, textHeight;
  int fontSize;
  float iconX;
  int iconSize;
};

// Fills an empty object as one row. The entry's origin is the middle of the row's left edge, which
// is why both grids below start at the left edge of their view.
void buildBrowserRow(qv::Object& entry, const BrowserRowLook& look, bool dragScrolls) {
  qv::Runtime& r = entry.runtime();
  auto* face = entry.addComponent<qv::ui::Sprite>("rounded");
  face->setType(qv::ui::SpriteType::Sliced);
  face->setSize(static_cast<int>(look.width), static_cast<int>(look.height));
  face->setColor(kButton);
  face->setDepth(kDepthPanel + 1);
  face->setPivot(qv::ui::Pivot::Left);
  // The face grows to the right from its left pivot, so the touch area is moved half a width to
  // cover it: a place 230 wide has its centre at 115.
  entry.addComponent<qv::ui::BoxCollider>(qv::Vec2{look.width, look.height})->setCenter({look.width / 2, 0});
  entry.addComponent<qv::ui::Button>();
  if (dragScrolls) entry.addComponent<qv::ui::DragScrollView>();
  qv::Object* text = r.createObject("Label", &entry);
  text->transform().localPosition = {look.textX, 0, 0};
  auto* label = text->addComponent<qv::ui::Label>();
  label->setSize(static_cast<int>(look.width - look.textInset), static_cast<int>(look.textHeight));
  label->setPivot(qv::ui::Pivot::Left);
  label->setAlignment(qv::ui::TextAlign::Left);
  label->setFontSize(look.fontSize);
  label->setColor(kText);
  label->setDepth(kDepthText);
  label->setMultiLine(false);
  qv::Object* iconObject = r.createObject("Icon", &entry);
  iconObject->transform().localPosition = {look.iconX, 0, 0};
  auto* icon = iconObject->addComponent<qv::ui::Sprite>("icon-folder");
  icon->setSize(look.iconSize, look.iconSize);
  icon->setColor(kImportColour);
  icon->setDepth(kDepthText);
}

// The keypad plays the row: 1 2 the microphones, 4 5 the samples, 7 8 9 the imports.
constexpr std::array<KeyBinding, kPads> kOwnKeys = {{{Key::Keypad1, "KP1"},
                                                     {Key::Keypad2, "KP2"},
                                                     {Key::Keypad4, "KP4"},
                                                     {Key::Keypad5, "KP5"},
                                                     {Key::Keypad7, "KP7"},
                                                     {Key::Keypad8, "KP8"},
                                                     {Key::Keypad9, "KP9"}}};

// A name and a number ("M" 1 is "M1"); appended, because GCC 12 at -O3 warns wrongly about
// operator+ of a literal and a temporary string.
std::string numbered(const char* name, int n) {
  std::string out(name);
  out += std::to_string(n);
  return out;
}

Box padBox(int i) { return layout::slot(layout::kOwnSoundsRow.y, layout::kOwnSoundsRow.h, kPads, i); }

// The base of an own-sounds pad: child 0 the playing indicator (a radial fill, hidden), then
// "name", "icon", "number" and the key label. Touch and keyboard give it presses.
qv::Object* padBase(ScreenBuilder& b, qv::Object* parent, const std::string& name, int slot, Color colour,
                    const char* icon, const char* caption, const std::string& number) {
  // slot also indexes kOwnKeys unchecked, so it must lie between 0 and kPads - 1.
  const Box box = padBox(slot);
  const Color base = lerp(kPadBase, colour, 0.16f);
  auto* s = b.sprite(name, parent, box, "rounded", base, kDepthPad);
  s->setType(qv::ui::SpriteType::Simple);
  qv::Object* pad = &s->object();
  pressFeedback(pad, base);
  b.touchable(pad);
  pad->addComponent<KeyboardKeySet>(kOwnKeys[static_cast<size_t>(slot)].key);
  // Made before the pad's other sprites and labels so that it stays child 0; a sprite added above
  // this one would take that place.
  auto* playing = b.sprite("Playing", pad, box, "rounded", lerp(colour, Color::white(), 0.2f), kDepthPad + 1,
                           Fill::Radial);
  auto* sweep = playing->object().addComponent<PadSweep>();
  // The same colour the icon sprite gets below, so the icon returns to its normal look when the
  // sweep is off.
  sweep->iconOff = colour;
  sweep->iconOn = Color{0, 0, 0, 0.75f};
  playing->object().setActive(false);
  b.caption("name", pad, box.sub(4, box.h - 46, box.w - 8, 36), caption, 22, kText, kDepthText);
  b.sprite("icon", pad, box.sub(12, 12, 40, 40), icon, colour, kDepthText);
  if (!number.empty()) b.label("number", pad, box.sub(56, 14, 30, 36), number, 26, kMuted, kDepthText, true);
  auto* key = b.label("key", pad, box.sub(box.w - 58, 10, 50, 26), kOwnKeys[static_cast<size_t>(slot)].caption,
                      18, kMuted, kDepthText);
  key->setAlignment(qv::ui::TextAlign::Right);
  key->object().addComponent<keyLabelScr>();
  return pad;
}

// n counts from 1 and the slot from 0, so "M1" is slot 0 on KP1 and "M2" is slot 1 on KP2.
void microphonePad(ScreenBuilder& b, qv::Object* row, int n) {
  const std::string name = numbered("M", n);
  qv::Object* pad = padBase(b, row, name, n - 1, kMicColour, "icon-mic", "MIC", std::to_string(n));
  pad->setTag("ABC");  // the transport pauses and resumes it with the mix
  pad->addComponent<qv::AudioSource>();
  auto* recorder = pad->addComponent<Microphoner>();
  const Box box = padBox(n - 1);
  auto* dot = b.sprite("dot", pad, box.sub(box.w - 30, 44, 16, 16), "circle", Color{1, 1, 1, 0.25f},
                       layout::kDepthText);
  auto* blink = dot->object().addComponent<qv::ui::TweenColor>();
  blink->from = Color::hex(0x3DDC97);
  // Nearly the same green as `from` (0x3DDC97 is about 0.24, 0.86, 0.59), so the blink changes the
  // dot's opacity and not its hue.
  blink->to = Color{0.24f, 0.86f, 0.59f, 0.2f};
  blink->setStyle(qv::ui::Tween::Style::PingPong);
  blink->setDuration(0.5f);
  // Off at first, so the dot keeps its faint white; the recorder gets the dot that carries this
  // tween.
  blink->setEnabled(false);
  recorder->dot = dot;
  pad->addComponent<goMic>();
}

void samplePad(ScreenBuilder& b, qv::Object* row, qv::Object* recorder, int n) {
  // The samples follow the two microphones: n = 1 gives slot 2 (KP4), n = 2 gives slot 3 (KP5).
  const int slot = 1 + n;
  qv::Object* pad = padBase(b, row, numbered("Sample", n), slot, kSampleColour, "icon-record", "SAMPLE",
                            std::to_string(n));
  pad->addComponent<qv::AudioSource>();
  const Box box = padBox(slot);
  auto* bar = b.sprite("LAFM_progress_bar", pad, box.sub(12, box.h - 10, box.w - 24, 5), "white",
                       Color{1, 1, 1, 0.15f}, layout::kDepthText);
  // A child of the bar with the same box; the anchor set next ties its edges to the bar, with the
  // right one starting a fifth of the way along.
  auto* line = b.sprite("LAFM_progress_line", &bar->object(), box.sub(12, box.h - 10, box.w - 24, 5), "white",
                        kSampleColour, layout::kDepthText + 1);
  // The recorder grows the line by moving its right anchor along the bar.
  line->setAnchor(&bar->object(), 0, 0, 0, 0, 0.2f, 0, 1, 0);
  // Both sample pads get the same recorder object, so it has to exist before either pad is built.
  pad->addComponent<LAFM_ButtonSample>()->Obj_LAFM = recorder;
}

// The three import pads sit under one group, which holds the looping audio source, the Player and
// the loader they share. The pads must stay the group's first three children in this order,
// because showPad finds a pad by its child index.
iTunes* importGroup(ScreenBuilder& b, qv::Object* row, qv::Object* dialogRoot, Messenger* messages) {
  const Box first = padBox(4), last = padBox(kPads - 1);
  // The group's box runs from the left edge of pad 4 to the right edge of pad 6, with the gaps
  // between the pads included.
  qv::Object* group = b.group("I", row, {first.x, first.y, last.x + last.w - first.x, first.h});
  group->setTag("ABC");
  group->addComponent<qv::AudioSource>()->setLoop(true);
  auto* player = group->addComponent<Player>();
  for (int i = 0; i < 3; ++i) {
    const int slot = 4 + i;
    qv::Object* pad =
        padBase(b, group, numbered("I", i + 1), slot, kImportColour, "icon-folder", "IMPORT", std::to_string(i + 1));
    pad->setTag("LoopBtns");
    const Box box = padBox(slot);
    b.sprite("loaded", pad, box.sub(box.w - 40, box.h - 40, 28, 28), "arrow-left", kText, kDepthText)
        ->setEnabled(false);
    b.sprite("Filler", pad, box.sub(12, box.h - 8, box.w - 24, 4), "white", Color{1, 1, 1, 0.35f}, kDepthPad + 4,
             Fill::Horizontal)
        ->setFillAmount(0);
    b.sprite("dot", pad, box.sub(box.w - 34, 40, 22, 22), "circle", Color{1, 1, 1, 0.2f}, kDepthText);
    // Counts from 0 while the object's name counts from 1: "I1" has number 0, the index showPad
    // takes as its slot.
    pad->addComponent<ScrButton>()->number = i;
  }
  auto* loader = group->addComponent<iTunes>();
  loader->sdCard = "icon-folder";
  loader->padCaption.clear();  // the pads keep their translated caption
  loader->FadeMessanger = messages;
  loader->dialog_root = dialogRoot;
  // Runs when the loader calls it, which may be after this function has returned, so it captures
  // nothing and makes its own ScreenBuilder from the root's runtime. The callbacks it leaves in
  // the dialog hold no reference to its locals either.
  loader->fileDialog_template = [](qv::Object& root) {
    qv::Runtime& rt = root.runtime();
    ScreenBuilder fb(rt, root);
    const Box box = kFileBrowser;
    root.addComponent<qv::ui::Widget>(static_cast<int>(box.w), static_cast<int>(box.h));
    auto* panel = root.addComponent<qv::ui::Panel>();
    // The panel starts fully transparent, and the scale tween takes the browser from a fifth of
    // its size to full size in 0.2 seconds.
    panel->setAlpha(0);
    panel->setDepth(kPanelModal + 1);  // its own panel: drawn over the message box's
    auto* grow = root.addComponent<qv::ui::TweenScale>();
    grow->from = {0.2f, 0.2f, 1};
    grow->to = {1, 1, 1};
    grow->setDuration(0.2f);
    auto* dialog = root.addComponent<UIOpenFileDialog>();
    // A dim cover over the screen: a tap outside the browser closes it.
    auto* cover = fb.sprite("Background", &root, {0, -60, kScreenW, kScreenH + 120}, "white", Color{0, 0, 0, 0.6f},
                            kDepthBackground);
    // The cover reaches 60 units past the top and the bottom of the screen, so no undimmed strip
    // shows there.
    fb.touchable(&cover->object());
    cover->object().addComponent<qv::ui::Texture>();
    dialog->mBackgroud = cover->object().addComponent<qv::ui::Button>();
    auto* body = fb.sprite("Body", &root, box, "rounded", kPanel, kDepthPanel);
    // The body needs a touch area of its own: without it a tap on an empty part of the browser
    // would land on the cover behind and count as a tap outside.
    fb.touchable(&body->object());
    dialog->bkg = body;
    dialog->title1 = fb.caption("Title", &root, box.sub(40, 30, box.w - 300, 60), "CHOOSE AUDIO", 40, kText,
                                kDepthText);
    dialog->title1->setAlignment(qv::ui::TextAlign::Left);
    dialog->title2 = fb.label("Hint", &root, box.sub(40, 100, box.w - 300, 40), "mp3 / wav \xC2\xB7 38 MB", 26,
                              kMuted, kDepthText);
    dialog->title2->setAlignment(qv::ui::TextAlign::Left);
    const Box cancelBox = box.sub(box.w - 230, 30, 190, 84);
    auto* cancel = fb.sprite("Cancel", &root, cancelBox, "rounded", kButton, kDepthPanel + 1);
    fb.touchable(&cancel->object());
    pressFeedback(&cancel->object(), kButton);
    fb.caption("caption", &cancel->object(), cancelBox.sub(0, 22, cancelBox.w, 40), "CANCEL", 28, kText, kDepthText);
    dialog->mCancel = cancel->object().addComponent<qv::ui::Button>();
    // The current folder's path over the list; the places in a column left of it.
    auto* where = fb.label("Path", &root, box.sub(40, 150, box.w - 80, 44), "", 26, kMuted, kDepthText);
    where->setAlignment(qv::ui::TextAlign::Left);
    where->setMultiLine(false);
    dialog->pathLabel = where;
    // Starts 214 below the browser's top, under the title, hint and path; taking 244 off the
    // height leaves 30 free at the bottom. The list and the scroll bar use the same two numbers
    // and should move with it.
    const Box placesBox = box.sub(30, 214, kPlacesW, box.h - 244);
    qv::Object* placesView = fb.group("Places", &root, placesBox);
    qv::Object* placesObject = rt.createObject("PlacesGrid", placesView);
    // The grid's origin is the centre of its first cell's left edge: half the column to the left
    // of the view's centre, and half a place (40) below its top.
    placesObject->transform().localPosition = {-placesBox.w / 2, placesBox.h / 2 - kPlaceH / 2, 0};
    auto* placesGrid = placesObject->addComponent<qv::ui::Grid>();
    placesGrid->setArrangement(qv::ui::Grid::Arrangement::Vertical);
    placesGrid->setCellWidth(placesBox.w);
    // Each cell is 8 higher than the row in it, which makes the gap between places.
    placesGrid->setCellHeight(kPlaceH + 8);
    dialog->places_grid = placesGrid;
    // Copied into a local so that the lambda holds the value; it is called for entries made after
    // this function has ended.
    const float placeW = placesBox.w;
    dialog->placeItem_template = [placeW](qv::Object& entry) {
      buildBrowserRow(entry, {placeW, kPlaceH, 64, 76, 50, 26, 34, 40}, false);
    };
    dialog->localizeLabel = [](qv::ui::Label& label, const std::string& key) {
      auto* word = label.object().addComponent<LocalizeSpace::UILocalize>(key);
      word->fontByLanguage = LocalizeSpace::LanguageFonts::Shipped();
    };
    // The list begins 20 right of the places, at 30 + 230 + 20 = 280, and is box.w - 330 wide. It
    // therefore ends at box.w - 50, 10 short of the scroll bar at box.w - 40.
    const Box list = box.sub(30 + kPlacesW + 20, 214, box.w - kPlacesW - 100, box.h - 244);
    qv::Object* view = fb.group("Scroll", &root, list);
    auto* clip = view->addComponent<qv::ui::Panel>();
    clip->setClipping(qv::ui::Panel::Clipping::Clip);
    // Three panel depths are stacked here: the modal panel at 5, the browser at 6 and this clipped
    // list at 7, so the rows are drawn over the browser's body.
    clip->setDepth(kPanelModal + 2);
    // The region is centred on the view and as large as the list, so rows scrolled past its edges
    // are cut off.
    clip->setClipRegion({0, 0}, {list.w, list.h});
    auto* scroll = view->addComponent<qv::ui::ScrollView>();
    qv::Object* gridObject = rt.createObject("Grid", view);
    // The first cell's centre at the origin: half a row below the top of the list.
    gridObject->transform().localPosition = {-list.w / 2, list.h / 2 - 48, 0};
    auto* grid = gridObject->addComponent<qv::ui::Grid>();
    grid->setCellWidth(list.w);
    // Rows are 84 high, which leaves 12 between them. The 48 in the grid's position above is half
    // of this height, so the two change together.
    grid->setCellHeight(96);
    dialog->ui_grid = grid;
    auto* track = fb.sprite("ScrollBar", &root, box.sub(box.w - 40, 214, 14, box.h - 244), "rounded",
                            Color{1, 1, 1, 0.08f}, kDepthPanel + 1);
    fb.touchable(&track->object());
    auto* thumb = fb.sprite("Thumb", &track->object(), box.sub(box.w - 40, 214, 14, 200), "rounded", kMuted,
                            kDepthPanel + 2);
    auto* bar = track->object().addComponent<qv::ui::ScrollBar>();
    bar->setForegroundRelayed(thumb);
    scroll->setVerticalScrollBar(bar);
    dialog->scroll_bar = &track->object();
    dialog->SliderBarForeground = thumb;
    const float rowW = list.w;
    dialog->fileItem_template = [rowW](qv::Object& entry) {
      // Unlike a place, a file entry also drags the list, hence the true: a finger that lands on a
      // row can still scroll.
      buildBrowserRow(entry, {rowW, 84, 100, 130, 60, 32, 50, 52}, true);
    };
  };
  // A loaded pad shows its file's name instead of IMPORT (the label then no longer follows
  // the language); a pad being loaded says so.
  loader->showPad = [group](int slot, iTunes::PadShows what, const std::string& path) {
    // A negative slot, or a pad without its "name" label, ends the call with nothing changed.
    qv::Object* pad = slot >= 0 ? group->child(size_t(slot)) : nullptr;
    qv::Object* nameObject = pad ? pad->findChild("name") : nullptr;
    auto* label = nameObject ? nameObject->getComponent<qv::ui::Label>() : nullptr;
    if (!label) return;
    auto* word = nameObject->getComponent<LocalizeSpace::UILocalize>();
    if (what == iTunes::PadShows::File) {
      // Switched off before the file name is written, so that the translation does not put its own
      // word back over it.
      if (word) word->setEnabled(false);
      label->setText(app::ownsounds::shortenEnd(app::ownsounds::fileStem(path), kPadNameChars));
      return;
    }
    // Reached for every state but File. A caption without the localizing component keeps the text
    // it has.
    if (!word) return;
    // Loading has its own word and anything else goes back to the import caption. The component
    // may still be off from an earlier file name, so it gets its key and is enabled first;
    // LocalizeWord then replaces the old text at once.
    word->Key = what == iTunes::PadShows::Loading ? "demos.loading" : "own.import";
    word->setEnabled(true);
    word->LocalizeWord();
  };
  // Gives the English text when there is no localizator yet or it lacks the key, so a message is
  // not left blank for want of a translation.
  loader->word = [](const std::string& key, const std::string& english) {
    LocalizeSpace::ILocalizator* words = LocalizeSpace::Localizator::Instance();
    return words && words->HasKey(key) ? words->GetWord(key) : english;
  };
  app::wiring::connectImportGroup(*player, *loader);
  return loader;
}

// Makes the box in its hidden state, with zero alpha and its collider and fade both off. The
// collider must start disabled, or the unseen box would take touches meant for what lies under it.
// The tween is set for fading out, from 1 to 0 in 0.4 seconds.
Messenger* messageBox(ScreenBuilder& b, qv::Object* modal) {
  const Box box = kMessageBox;
  auto* face = b.sprite("MessageBox", modal, box, "rounded", Color::hex(0x2A3142), kDepthPanel + 10);
  face->setAlpha(0);
  qv::Object* o = &face->object();
  o->addComponent<qv::ui::BoxCollider>(Vec2{box.w, box.h})->setEnabled(false);
  auto* fade = o->addComponent<qv::ui::TweenAlpha>();
  fade->from = 1;
  fade->to = 0;
  fade->setDuration(0.4f);
  fade->setEnabled(false);
  auto* messenger = o->addComponent<Messenger>();
  // Raised by 10 like the face, so the text keeps its place in front of it.
  messenger->message = b.label("message", o, box.inset(30), "", 34, kText, kDepthText + 10, true);
  messenger->message->setAlignment(qv::ui::TextAlign::Center);
  return messenger;
}

}  // namespace

// uiRoot must not be null, as its runtime is used at once. "BackButton" is created without a
// parent, while the modal panel and the row go under uiRoot.
void buildOwnSounds(ScreenBuilder& b, qv::Object* uiRoot) {
  qv::Runtime& rt = uiRoot->runtime();
  rt.createObject("BackButton")->addComponent<BackButton>();

  // Holds the message box and is also passed to the import loader as the root for its file
  // browser.
  qv::Object* modal = b.group("ModalPanel", uiRoot, kModalPanel);
  modal->addComponent<qv::ui::Panel>()->setDepth(kPanelModal);
  Messenger* messages = messageBox(b, modal);

  qv::Object* row = b.group("OwnSounds", uiRoot, kOwnSoundsRow);
  // Sits in the row as an object of its own, beside the pads, since it serves both sample pads.
  qv::Object* recorder = rt.createObject("LAFM", row);
  recorder->addComponent<LAFM_MainScr>();
  microphonePad(b, row, 1);
  microphonePad(b, row, 2);
  samplePad(b, row, recorder, 1);
  samplePad(b, row, recorder, 2);
  // Comes after the message box because the loader stores a pointer to it. The returned loader can
  // be ignored here: it is a component of the group "I".
  importGroup(b, row, modal, messages);
}

}  // namespace qv::scenes
