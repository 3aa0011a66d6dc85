/*
 * Lays out one sheet of sample widgets, section by section, each inside its own card. buildKitDemo
 * creates the root, wraps it in a DemoBuilder and runs the section functions, which take their
 * card's box from the constants and place widgets relative to it or at fixed points. Sections
 * share no widgets; what links them is the builder and the colours. Within a section order
 * matters: labels and callbacks are attached before the value that should show on them is set, and
 * the grid is laid out before the scroll view is reset.
 */
#include "scenes/kitdemo/KitDemo.h"

#include <cmath>
#include <string>

#include "platform/ui/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/DragScrollView.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/RoundCollider.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UiRoot.h"
#include "scenes/kitdemo/DemoBuilder.h"
#include "scenes/kitdemo/DemoMotion.h"

namespace qv::scenes {

using namespace qv::ui;

namespace {

// The sheet's cards: left, top, width, height in virtual-screen pixels. Moving a section is a
// change of its line here.
struct CardBox {
  float left, top, w, h;
};
// Boxes keep a gap of 20 between neighbours: this one ends at 180 + 300 = 480 and the next starts
// at 500. Full-width cards run from 30 to 1050, so both side margins are 30, and the last card
// ends at 1900 of 1920.
constexpr CardBox kLabelsCard{30, 180, 1020, 300};
constexpr CardBox kSpritesCard{30, 500, 1020, 340};
constexpr CardBox kButtonCard{30, 860, 1020, 190};
constexpr CardBox kSliderCard{30, 1070, 1020, 200};
constexpr CardBox kScrollCard{30, 1290, 600, 420};
constexpr CardBox kPopupCard{650, 1290, 400, 420};
constexpr CardBox kTweenCard{30, 1730, 1020, 170};

void buildHeader(DemoBuilder& b, Localization& loc) {
  Object* bg = b.node("Background", {540, 960});
  auto* w = bg->addComponent<Widget>();
  w->setFilled(true);
  w->setColor(Color::hex(KitDemoLayout::kBackground));
  w->setAnchor(&b.root());  // the whole virtual screen
  b.label("Title", "Quorvel interface kit", {40, 75}, 64, Color::white(), FontStyle::Bold, TextAlign::Left,
          760);
  b.label("Subtitle", "every widget kind on one sheet", {42, 135}, 32, demo::kMuted, FontStyle::Italic,
          TextAlign::Left, 600);
  // The kit's own localization picks this text from a small table.
  loc.loadCsv(
      "KEY,English,Russian\nhello,Hello from the table,\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n");
  // The language is chosen before get("hello") because the label receives the looked-up text, not
  // the key. Later code that switches the language would have to set this label again.
  loc.setLanguage("English");
  b.label("LocalizedLabel", loc.get("hello"), {1040, 135}, 28, demo::kAccent, FontStyle::Normal,
          TextAlign::Right, 420);
}

void buildLabels(DemoBuilder& b) {
  const CardBox& c = kLabelsCard;
  b.card("LabelsCard", "Labels", c.left, c.top, c.w, c.h);
  float x = c.left + 28;
  b.label("LabelNormal", "Normal, 28 px", {x, c.top + 90}, 28, demo::kText);
  b.label("LabelBold", "Bold, 40 px", {x, c.top + 140}, 40, demo::kText, FontStyle::Bold);
  b.label("LabelItalic", "Italic, 52 px", {x, c.top + 205}, 52, demo::kText, FontStyle::Italic);
  Label* spaced = b.label("LabelSpaced", "BOLD ITALIC, SPACED", {x, c.top + 262}, 32, demo::kAccent,
                          FontStyle::BoldItalic);
  spaced->setSpacingX(6);
  // A long text in a fixed box shrinks until it fits.
  Vec2 boxCenter{c.left + c.w - 230, c.top + 140};
  // The centre works out at (820, 320), so the box spans x 620 to 1020 and stops 30 short of the
  // card's right edge.
  b.block("ShrinkBox", boxCenter, 400, 110, Color::hex(0x1B1F24), 2);
  Label* shrink = b.label("LabelShrink", "This long sentence shrinks to fit its box", boxCenter, 60,
                          demo::kText, FontStyle::Normal, TextAlign::Center, 380);
  // label() makes one-line boxes, so wrapping and a taller box are set afterwards. 380 x 96 inside
  // the 400 x 110 block leaves 10 at each side and 7 above and below.
  shrink->setMultiLine(true);
  shrink->setHeight(96);
  b.label("ShrinkCaption", "shrink to fit", {boxCenter.x, c.top + 225}, 26, demo::kMuted, FontStyle::Italic,
          TextAlign::Center, 380);
}

void buildSprites(DemoBuilder& b) {
  const CardBox& c = kSpritesCard;
  b.card("SpritesCard", "Sprites: simple, sliced and filled", c.left, c.top, c.w, c.h);
  float row1 = c.top + 140;
  b.sprite("SpritePad", "Oneshot pad@2x", {110, row1}, 130, 130, 3);
  b.sprite("SpritePadOn", "Oneshot pad on@2x", {260, row1}, 130, 130, 3);
  b.sprite("SpriteRec", "Rec", {450, row1}, 220, 92, 3)->setType(SpriteType::Sliced);
  b.sprite("SpriteKnob", "knob", {640, row1}, 130, 130, 3);
  b.sprite("SpritePlay", "icon-play", {790, row1}, 96, 96, 3);
  b.sprite("SpriteLight", "lightGreen", {930, row1}, 64, 64, 3);
  float row2 = c.top + 270;
  const float fills[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    float x = 110 + 120.0f * i;
    // Centres are 120 apart (110, 230, 350, 470) and the circles 96 wide, leaving gaps of 24. The
    // grey copy at the lower depth has the same place and size, so it shows where the filled
    // sprite leaves a part out.
    b.sprite("FillBack" + std::to_string(i), "circle", {x, row2}, 96, 96, 2)->setColor(Color::hex(0x3A404A));
    Sprite* s = b.sprite("Fill" + std::to_string(i), "circle", {x, row2}, 96, 96, 3);
    s->setType(SpriteType::Filled);
    s->setFillDirection(FillDirection::Radial360);
    s->setFillAmount(fills[i]);
    s->setColor(demo::kAccent);
  }
  b.block("FillBarTrack", {800, row2}, 360, 40, Color::hex(0x3A404A), 2);
  Sprite* bar = b.sprite("FillBar", "white", {800, row2}, 360, 40, 3);
  bar->setType(SpriteType::Filled);
  bar->setFillDirection(FillDirection::Horizontal);
  // 0.6 of the 360 pixel bar is 216 pixels; the track behind has the same size and shows the
  // remaining 144.
  bar->setFillAmount(0.6f);
  bar->setColor(demo::kBlue);
}

void buildButton(DemoBuilder& b) {
  const CardBox& c = kButtonCard;
  b.card("ButtonCard", "Button", c.left, c.top, c.w, c.h);
  // The place comes from KitDemoLayout and not from the card, because the window test taps that
  // point. kButtonCard spans y 860 to 1050 and has to go on enclosing y 980 if either one changes.
  Sprite* face = b.sprite("DemoButton", "rounded", KitDemoLayout::kButtonCenter, 400, 100, 3);
  face->setType(SpriteType::Sliced);
  face->setColor(demo::kBlue);
  face->setAutoResizeBoxCollider(true);
  Object& button = face->object();
  // No size is passed here: the sprite has just been told to size its box collider itself, so the
  // touch area follows the 400 x 100 face.
  button.addComponent<BoxCollider>();
  auto* btn = button.addComponent<Button>();
  btn->setHoverColor(Color::hex(0x5B95EE));
  btn->setPressedColor(Color::hex(0x2A5AA6));
  Label* text = b.label("DemoButtonLabel", "Tap me", KitDemoLayout::kButtonCenter, 44, Color::white(),
                        FontStyle::Bold, TextAlign::Center, 360, &button);
  Object* ind = b.block("DemoIndicator", KitDemoLayout::kIndicatorCenter, 200, 80,
                        Color::hex(KitDemoLayout::kIndicatorOff), 3);
  Label* count = b.label("DemoClicks", "no clicks yet", {890, KitDemoLayout::kIndicatorCenter.y}, 28,
                         demo::kMuted, FontStyle::Normal, TextAlign::Left, 150);
  // The counter is shared with the callback, which keeps its own reference, so it outlives this
  // function. The widgets are captured as plain pointers and must therefore exist for as long as
  // the button can be clicked.
  auto clicks = std::make_shared<int>(0);
  Widget* indicator = ind->getComponent<Widget>();
  btn->onClickCallbacks.add("demo.count", [text, indicator, count, clicks] {
    ++*clicks;
    text->setText("Clicked!");
    indicator->setColor(Color::hex(KitDemoLayout::kIndicatorOn));
    // The counter was raised above, so the first click reads "1 click" and the second "2 clicks".
    count->setText(std::to_string(*clicks) + (*clicks == 1 ? " click" : " clicks"));
  });
}

void buildSliders(DemoBuilder& b) {
  const CardBox& c = kSliderCard;
  b.card("SliderCard", "Slider, progress bar, round touch area", c.left, c.top, c.w, c.h);
  float y1 = c.top + 100, y2 = c.top + 160;
  Sprite* track = b.sprite("DemoSlider", "slider-track", {360, y1}, 560, 24, 3);
  track->setType(SpriteType::Sliced);
  track->setColor(Color::hex(0x3A404A));
  Object& back = track->object();
  // The touch area is larger than the 560 x 24 track, by 20 at each end and 23 above and below, so
  // a thin track is still easy to hit.
  back.addComponent<BoxCollider>(Vec2{600, 70});
  Sprite* fill = b.sprite("DemoSliderFill", "white", {360, y1}, 560, 24, 4, &back);
  fill->setType(SpriteType::Filled);
  fill->setColor(demo::kAccent);
  Sprite* thumb = b.sprite("DemoSliderThumb", "slider-thumb", {360, y1}, 64, 64, 6, &back);
  thumb->object().addComponent<BoxCollider>(Vec2{64, 64});
  Label* value =
      b.label("DemoSliderValue", "", {700, y1}, 30, demo::kText, FontStyle::Normal, TextAlign::Left, 200);
  auto* slider = back.addComponent<Slider>();
  slider->setForeground(fill);
  slider->setThumb(&thumb->object());
  slider->onChange.add("demo.show", [value](float v) {
    // lround rounds to the nearest percent where a plain cast would cut: 0.678 shows as 68, not
    // 67.
    value->setText("value " + std::to_string(static_cast<int>(std::lround(v * 100))) + " %");
  });
  // Set last, once the fill, the thumb and the callback are in place, so that the starting value
  // can reach all of them. The readout is created empty and should then read "value 35 %".
  slider->setValue(0.35f);

  Sprite* ptrack = b.sprite("DemoProgress", "slider-track", {360, y2}, 560, 24, 3);
  ptrack->setType(SpriteType::Sliced);
  ptrack->setColor(Color::hex(0x3A404A));
  Sprite* pfill = b.sprite("DemoProgressFill", "white", {360, y2}, 560, 24, 4, &ptrack->object());
  pfill->setType(SpriteType::Filled);
  pfill->setColor(Color::hex(KitDemoLayout::kIndicatorOn));
  auto* progress = ptrack->object().addComponent<ProgressBar>();
  progress->setForeground(pfill);
  progress->setValue(0.7f);
  // This text is fixed and not tied to the bar, so it has to be edited together with the 0.7
  // above.
  b.label("DemoProgressValue", "progress 70 %", {700, y2}, 30, demo::kText, FontStyle::Normal,
          TextAlign::Left, 200);

  addDemoKnob(b, {950, c.top + 100});
}

void buildScrollView(DemoBuilder& b) {
  const CardBox& c = kScrollCard;
  b.card("ScrollCard", "Scroll view, grid, scroll bar", c.left, c.top, c.w, c.h);
  Vec2 center{c.left + 280, c.top + 240};
  Object* view = b.node("DemoScrollView", center);
  auto* panel = view->addComponent<Panel>();
  panel->setClipping(Panel::Clipping::Clip);
  // The view shows 520 x 320 around its own centre. Twelve items in two columns make six rows of
  // 100, 600 in all, so there is content to scroll.
  panel->setClipRegion({0, 0}, {520, 320});
  auto* scroll = view->addComponent<ScrollView>();
  Object* gridObj = b.runtime().createObject("DemoGrid", view);
  // A local offset from the view's centre: two 260 wide columns fill the 520, so the left one is
  // centred at -130. A 100 high cell centred at 110 reaches 160, the top edge of the clip region.
  gridObj->transform().localPosition = {-130, 110, 0};
  auto* grid = gridObj->addComponent<Grid>();
  grid->setArrangement(Grid::Arrangement::Horizontal);
  grid->setMaxPerLine(2);
  grid->setCellWidth(260);
  grid->setCellHeight(100);
  for (int i = 1; i <= 12; ++i) {
    Object* item = b.runtime().createObject("Item" + std::to_string(i), gridObj);
    auto* s = item->addComponent<Sprite>("rounded");
    s->setType(SpriteType::Sliced);
    s->setSize(240, 84);
    s->setDepth(3);
    s->setColor(i % 2 ? Color::hex(0x33415C) : Color::hex(0x3B4A66));
    item->addComponent<BoxCollider>(Vec2{240, 84});
    // Each item has a collider of its own and would take the touch, so it also carries a
    // DragScrollView pointing at the scroll view; dragging on an item can then move the list.
    item->addComponent<DragScrollView>(scroll);
    Label* l = b.label("Label", "Item " + std::to_string(i), {0, 0}, 32, demo::kText, FontStyle::Normal,
                       TextAlign::Center, 220, item);
    // label() has put the text at screen point (0, 0), the top left corner. Zeroing the local
    // position centres it on its item, and as a child it follows when the grid moves the item.
    l->object().transform().localPosition = {0, 0, 0};
  }
  // Runs after the loop because the items have no places of their own until the grid arranges
  // them, and all twelve must exist by then.
  grid->reposition();
  Sprite* barBack = b.sprite("DemoScrollBar", "rounded", {c.left + 570, center.y}, 16, 320, 3);
  barBack->setType(SpriteType::Sliced);
  barBack->setColor(Color::hex(0x1B1F24));
  // The bar is 16 wide but its touch area 40, from x 580 to 620. The scroll view ends at 570, so
  // the two areas stay 10 apart.
  barBack->object().addComponent<BoxCollider>(Vec2{40, 320});
  Sprite* barThumb =
      b.sprite("DemoScrollBarThumb", "rounded", {c.left + 570, center.y}, 16, 100, 4, &barBack->object());
  barThumb->setType(SpriteType::Sliced);
  barThumb->setColor(demo::kMuted);
  auto* bar = barBack->object().addComponent<ScrollBar>();
  bar->setForegroundRelayed(barThumb);
  scroll->setVerticalScrollBar(bar);
  // Comes last, when the cells are laid out and the bar is linked, so the reset works with the
  // final content.
  scroll->resetPosition();
}

void buildPopupAndTexture(DemoBuilder& b) {
  const CardBox& c = kPopupCard;
  b.card("PopupCard", "Popup list, texture", c.left, c.top, c.w, c.h);
  Vec2 at{c.left + c.w / 2, c.top + 110};
  Sprite* face = b.sprite("DemoPopup", "rounded", at, 340, 80, 3);
  face->setType(SpriteType::Sliced);
  face->setColor(demo::kBlue);
  face->object().addComponent<BoxCollider>(Vec2{340, 80});
  auto* popup = face->object().addComponent<PopupList>();
  for (const char* item : {"House", "Techno", "Trap", "Dubstep"}) popup->addItem(item);
  popup->fontSize = 34;
  popup->itemHeight = 60;
  Label* text = b.label("DemoPopupLabel", "", at, 36, Color::white(), FontStyle::Bold, TextAlign::Center, 300,
                        &face->object());
  // The label is linked before the value is set, so the choice has somewhere to show; the label
  // itself starts empty. "House" is one of the items added above, and a new starting value should
  // be too.
  popup->setTextLabel(text);
  popup->setValue("House");
  b.label("DemoPopupHint", "tap to choose a style", {at.x, c.top + 175}, 26, demo::kMuted, FontStyle::Italic,
          TextAlign::Center, 340);
  // The texture shows a whole image file: the main sprite atlas page (4:1).
  Object* tex = b.node("DemoTexture", {at.x, c.top + 300});
  auto* t = tex->addComponent<Texture>("atlas/main");
  // 352 x 88 keeps the page's 4:1 shape, so the image is not stretched, and leaves 24 at each side
  // of the 400 wide card.
  t->setSize(352, 88);
  t->setDepth(3);
  b.label("DemoTextureCaption", "texture: the atlas page", {at.x, c.top + 370}, 26, demo::kMuted,
          FontStyle::Italic, TextAlign::Center, 340);
}

}  // namespace

void buildKitDemo(Runtime& rt) {
  // Declared first and alive until the function returns, so every object of the sheet is created
  // inside the scope.
  Runtime::BuildScope scope(rt);
  Object* rootObj = rt.createObject("UI Root");
  // The UiRoot has to exist before the header is built, since buildHeader loads its texts into
  // this root's localization.
  auto* root = rootObj->addComponent<UiRoot>();
  DemoBuilder b(rt, *rootObj);
  buildHeader(b, root->localization());
  buildLabels(b);
  buildSprites(b);
  buildButton(b);
  buildSliders(b);
  buildScrollView(b);
  buildPopupAndTexture(b);
  buildTweens(b, kTweenCard.left, kTweenCard.top, kTweenCard.w, kTweenCard.h);
}

}  // namespace qv::scenes
