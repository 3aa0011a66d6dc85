#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Anchor.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "tests/platform/ui/UiFixture.h"

namespace qv::ui::test {
namespace {

using Layout = UiFixture;

// The world rectangle of an object's widget, in virtual-screen terms (left, top, right, bottom).
struct Box {
  float l, t, r, b;
};
Box boxOf(const UiRoot& root, const Object& o) {
  Rect w = o.getComponent<Widget>()->worldRect();
  Vec2 tl = root.worldToVirtual({w.left, w.top}), br = root.worldToVirtual({w.right, w.bottom});
  return {tl.x, tl.y, br.x, br.y};
}

TEST_F(Layout, AnchorsCombineRelativePlacesAndPixelOffsets) {
  Object* frameObj = place("Frame", 540, 960, 800, 1000, 0, false);  // 140..940 x 460..1460
  Object* child = rt.createObject("Child", frameObj);
  auto* w = child->addComponent<Widget>(10, 10);
  // Left at 25% + 10 px, right at 75% - 10 px, bottom on the bottom edge + 20, top at the centre.
  w->setAnchor(frameObj, 0.25f, 10, 0, 20, 0.75f, -10, 0.5f, 0);
  frame();
  Box b = boxOf(*root, *child);
  EXPECT_FLOAT_EQ(b.l, 140 + 200 + 10);
  EXPECT_FLOAT_EQ(b.r, 140 + 600 - 10);
  EXPECT_FLOAT_EQ(b.b, 1460 - 20);
  EXPECT_FLOAT_EQ(b.t, 960);
  EXPECT_EQ(w->width(), 380);
  EXPECT_EQ(w->height(), 480);

  // Every frame the anchors follow the target: move and resize the frame.
  frameObj->transform().localPosition.x += 100;
  frameObj->getComponent<Widget>()->setWidth(400);  // 440..840 now
  frame();
  b = boxOf(*root, *child);
  EXPECT_FLOAT_EQ(b.l, 440 + 100 + 10);
  EXPECT_FLOAT_EQ(b.r, 440 + 300 - 10);
}

TEST_F(Layout, OneSidedAnchorsMoveWithoutResizingAndTheRootIsTheScreen) {
  Object* badge = rt.createObject("Badge", rootObject);
  auto* w = badge->addComponent<Widget>(100, 50);
  w->setPivot(Pivot::TopRight);
  // Only right and top: 30 px in from the screen's top-right corner.
  w->rightAnchor = {rootObject, 1, -30};
  w->topAnchor = {rootObject, 1, -30};
  frame();
  Box b = boxOf(*root, *badge);
  EXPECT_FLOAT_EQ(b.r, 1050);
  EXPECT_FLOAT_EQ(b.t, 30);
  EXPECT_FLOAT_EQ(b.l, 950);
  EXPECT_FLOAT_EQ(b.b, 80);
  EXPECT_EQ(w->width(), 100);
}

TEST_F(Layout, UpdateModesOnceAndOnEnableStopFollowingTheTarget) {
  Object* target = place("Target", 540, 960, 200, 200, 0, false);
  auto make = [&](const char* name, AnchorUpdate mode) {
    Object* o = rt.createObject(name, rootObject);
    auto* w = o->addComponent<Widget>(10, 10);
    w->setAnchor(target);
    w->setAnchorUpdate(mode);
    return o;
  };
  Object* every = make("Every", AnchorUpdate::OnUpdate);
  Object* once = make("Once", AnchorUpdate::OnStart);
  Object* onEnable = make("OnEnable", AnchorUpdate::OnEnable);
  frame();
  target->getComponent<Widget>()->setWidth(400);
  frame();
  EXPECT_EQ(every->getComponent<Widget>()->width(), 400);
  EXPECT_EQ(once->getComponent<Widget>()->width(), 200);
  EXPECT_EQ(onEnable->getComponent<Widget>()->width(), 200);
  onEnable->setActive(false);
  onEnable->setActive(true);
  frame();
  EXPECT_EQ(onEnable->getComponent<Widget>()->width(), 400);
  EXPECT_EQ(once->getComponent<Widget>()->width(), 200);
}

TEST_F(Layout, AKeptAspectRatioSizesTheOtherSideAndCentresItBetweenItsAnchors) {
  Object* column = place("Column", 540, 960, 300, 1000, 0, false);  // 390..690 x 460..1460
  Object* icon = rt.createObject("Icon", column);
  auto* w = icon->addComponent<Widget>(100, 100);
  w->setKeepAspectRatio(Widget::AspectRatio::BasedOnHeight);  // 1:1 from the current size
  // Full width of the column, the slot from 16% to 32% of its height.
  w->setAnchor(column, 0, 0, 0.16f, 0, 1, 0, 0.32f, 0);
  frame();
  EXPECT_EQ(w->height(), 160);
  EXPECT_EQ(w->width(), 160);
  Box b = boxOf(*root, *icon);
  EXPECT_FLOAT_EQ(b.l, 460);
  EXPECT_FLOAT_EQ(b.r, 620);
  EXPECT_FLOAT_EQ(b.b, 1460 - 160);
}

TEST_F(Layout, AnchorComponentPlacesByContainerSideRelativeAndPixelOffsets) {
  Object* box = place("Box", 540, 960, 400, 200, 0, false);  // 340..740 x 860..1060
  Object* pin = rt.createObject("Pin", box);
  auto* a = pin->addComponent<Anchor>();  // container: the parent
  a->setSide(Pivot::TopLeft);
  a->setRelativeOffset({0.5f, -0.25f});
  a->setPixelOffset({10, -5});
  frame();
  Vec2 v = root->worldToVirtual(pin->worldPosition().xy());
  EXPECT_FLOAT_EQ(v.x, 340 + 200 + 10);
  EXPECT_FLOAT_EQ(v.y, 860 + 50 + 5);
}

TEST_F(Layout, AnAnchorTargetThatIsDestroyedIsLetGo) {
  Object* target = place("Target", 540, 960, 200, 200, 0, false);
  Object* o = rt.createObject("Follower", rootObject);
  auto* w = o->addComponent<Widget>(10, 10);
  w->setAnchor(target);
  frame();
  rt.destroy(target);
  frames(2);
  EXPECT_FALSE(w->isAnchored());
  EXPECT_EQ(w->width(), 200);  // keeps the last layout
}

TEST_F(Layout, PanelAndWidgetAlphaMultiplyDownTheTree) {
  Object* outer = rt.createObject("Outer", rootObject);
  outer->addComponent<Panel>()->setAlpha(0.5f);
  Object* card = rt.createObject("Card", outer);
  auto* cardWidget = card->addComponent<Sprite>("white");
  cardWidget->setAlpha(0.8f);
  Object* inner = rt.createObject("Inner", card);
  inner->addComponent<Panel>()->setAlpha(0.5f);
  Object* text = rt.createObject("Text", inner);
  auto* label = text->addComponent<Label>("hi");
  label->setColor({1, 0, 0, 1});
  frame();
  std::vector<DrawItem> items;
  root->collectDrawList(items);
  EXPECT_FLOAT_EQ(cardWidget->finalAlpha(), 0.4f);
  EXPECT_FLOAT_EQ(label->finalAlpha(), 0.2f);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FLOAT_EQ(items[1].color.a, 0.2f);
  EXPECT_FLOAT_EQ(items[1].color.r, 1);
  // A fully transparent panel hides its subtree from the draw list.
  outer->getComponent<Panel>()->setAlpha(0);
  items.clear();
  root->collectDrawList(items);
  EXPECT_TRUE(items.empty());
}

TEST_F(Layout, DrawListRunsBackToFrontInVirtualScreenPixels) {
  Object* a = place("A", 100, 200, 100, 50, 3, false);
  Object* b = place("B", 500, 500, 10, 10, 1, false);
  Object* c = place("C", 600, 600, 10, 10, 3, false);
  for (Object* o : {a, b, c}) o->getComponent<Widget>()->setFilled(true);
  Object* front = rt.createObject("Front", rootObject);
  front->addComponent<Panel>()->setDepth(1);
  Object* d = place("D", 700, 700, 10, 10, -5, false, front);
  d->getComponent<Widget>()->setFilled(true);
  std::vector<DrawItem> items;
  root->collectDrawList(items);
  ASSERT_EQ(items.size(), 4u);
  // Depth first, then hierarchy order; the panel of depth 1 draws over all of panel depth 0.
  EXPECT_EQ(items[0].objectId, b->id());
  EXPECT_EQ(items[1].objectId, a->id());
  EXPECT_EQ(items[2].objectId, c->id());
  EXPECT_EQ(items[3].objectId, d->id());
  // A's quad: top-left, top-right, bottom-right, bottom-left, y down.
  EXPECT_EQ(items[1].corners[0], (Vec2{50, 175}));
  EXPECT_EQ(items[1].corners[1], (Vec2{150, 175}));
  EXPECT_EQ(items[1].corners[2], (Vec2{150, 225}));
  EXPECT_EQ(items[1].corners[3], (Vec2{50, 225}));
}

TEST_F(Layout, TheScreenIsLetterboxedAroundTheVirtualScreen) {
  struct Case {
    int w, h;
    float scale, offX, offY;
  };
  for (Case c : {Case{540, 960, 0.5f, 0, 0}, Case{1000, 960, 0.5f, 230, 0}, Case{540, 1200, 0.5f, 0, 120}}) {
    rt.input().setScreenSize(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_FLOAT_EQ(root->scale(), c.scale);
    EXPECT_EQ(root->virtualToScreen({0, 0}), (Vec2{c.offX, c.offY}));
    EXPECT_EQ(root->screenToVirtual({c.offX + 270, c.offY + 480}), (Vec2{540, 960}));
    // The screen centre is the world origin.
    Vec3 w = root->screenToWorld({c.w / 2.0f, c.h / 2.0f});
    EXPECT_NEAR(w.x, 0, 1e-3);
    EXPECT_NEAR(w.y, 0, 1e-3);
  }
}

TEST_F(Layout, GridPlacesCellsByArrangementAndPivot) {
  Object* g = rt.createObject("Grid", rootObject);
  auto* grid = g->addComponent<Grid>();
  grid->setCellWidth(100);
  grid->setCellHeight(50);
  std::vector<Object*> kids;
  for (const char* n : {"c", "a", "hidden", "b"}) kids.push_back(rt.createObject(n, g));
  kids[2]->setActive(false);
  grid->setArrangement(Grid::Arrangement::Horizontal);
  grid->setMaxPerLine(2);
  grid->reposition();
  EXPECT_EQ(kids[0]->transform().localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(kids[1]->transform().localPosition, (Vec3{100, 0, 0}));
  EXPECT_EQ(kids[3]->transform().localPosition, (Vec3{0, -50, 0}));
  // One column, pivot Top: centred horizontally, first row on the origin.
  grid->setArrangement(Grid::Arrangement::Vertical);
  grid->setMaxPerLine(0);
  grid->setPivot(Pivot::Center);
  grid->setSorting(Grid::Sorting::Alphabetic);
  grid->reposition();
  // a, b, c from the top; three rows of 50 centred on the origin.
  EXPECT_EQ(kids[1]->transform().localPosition, (Vec3{0, 50, 0}));
  EXPECT_EQ(kids[3]->transform().localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(kids[0]->transform().localPosition, (Vec3{0, -50, 0}));
  // Enabling the grid lays it out at the next frame and it switches itself off again; a row
  // destroyed this frame takes no cell.
  grid->setSorting(Grid::Sorting::None);
  grid->setPivot(Pivot::TopLeft);
  frame();
  rt.destroy(kids[0]);
  grid->setEnabled(true);
  frame();
  EXPECT_FALSE(grid->enabled());
  EXPECT_EQ(kids[1]->transform().localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(kids[3]->transform().localPosition, (Vec3{0, -50, 0}));
}

TEST_F(Layout, LabelsShrinkToFitAndResizeToTheirText) {
  Object* o = rt.createObject("Text", rootObject);
  auto* label = o->addComponent<Label>("ABCDEFGHIJ");  // 10 glyphs at 0.55 em each
  label->setSize(275, 100);
  label->setFontSize(100);
  label->setMultiLine(false);
  frame();
  EXPECT_EQ(label->effectiveFontSize(), 50);  // 10 * 0.55 * 50 = 275
  label->setText("ABCDE");
  EXPECT_EQ(label->effectiveFontSize(), 83);  // height caps it: 1.2 * 83 <= 100
  // Wrapped: two words of 5 glyphs on two lines fit at a larger size than on one.
  label->setMultiLine(true);
  label->setText("ABCDE FGHIJ");
  label->setSize(300, 300);
  EXPECT_EQ(label->lines().size(), 2u);
  EXPECT_EQ(label->effectiveFontSize(), 100);
  label->setOverflow(Label::Overflow::ResizeFreely);
  frame();
  EXPECT_EQ(label->width(), 605);
  EXPECT_EQ(label->height(), 120);
}

// The uncapped size is kept between calls: every change it depends on must be seen. Without a
// cap the fitted size (worked out on its own path) is the reference; each step moves it, so a
// stale answer shows.
TEST_F(Layout, ALabelsUncappedSizeFollowsEveryChangeOfTextBoxAndScale) {
  Object* o = rt.createObject("Text", rootObject);
  auto* label = o->addComponent<Label>("ABCDEFGHIJ");
  label->setSize(275, 100);
  label->setFontSize(100);
  label->setMultiLine(false);
  frame();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"text", [&] { label->setText("ABCDE"); }},
      {"box", [&] { label->setSize(275, 60); }},
      {"font size", [&] { label->setFontSize(30); }},
      {"font size back", [&] { label->setFontSize(100); }},
      {"squeezed across", [&] { o->transform().localScale = {0.4f, 1, 1}; }},
      {"wrapped", [&] {
         o->transform().localScale = {1, 1, 1};
         label->setText("ABCDE FGHIJ");
         label->setSize(300, 300);
         label->setMultiLine(true);
       }},
      {"one line", [&] { label->setMultiLine(false); }},
      {"letter spacing", [&] { label->setSpacingX(10); }},
  };
  int before = label->uncappedSize();
  EXPECT_EQ(before, label->effectiveFontSize());
  for (const Step& s : steps) {
    s.change();
    const int now = label->uncappedSize();
    EXPECT_EQ(now, label->effectiveFontSize()) << s.what;
    EXPECT_NE(now, before) << s.what << ": the step should move the size";
    // A cap bounds the fitted size only, not the uncapped one.
    label->setSizeCap(now / 2);
    EXPECT_EQ(label->uncappedSize(), now) << s.what;
    EXPECT_EQ(label->effectiveFontSize(), now / 2) << s.what;
    label->setSizeCap(0);
    before = now;
  }
}

TEST_F(Layout, ShrinkingLabelsNeverBreakAWordAndHandTheirLinesToTheRenderer) {
  // Estimated metrics: a glyph is 0.55 em wide, a line 1.2 em high.
  struct Case {
    const char* text;
    int w, h, size;
    int wantSize;
    std::vector<std::string> wantLines;
  };
  const Case cases[] = {
      {"RANDOM", 200, 200, 80, 60, {"RANDOM"}},  // 6 glyphs: 3.3 * 60 = 198 fits, 61 does not
      {"RANDOM START", 200, 200, 80, 60, {"RANDOM", "START"}},
      {"A VERYLONGWORD", 300, 400, 100, 45, {"A", "VERYLONGWORD"}},  // the longest word decides
      {"GO", 200, 100, 80, 80, {"GO"}},
  };
  Object* o = rt.createObject("Caption", rootObject);
  auto* label = o->addComponent<Label>();
  for (const Case& c : cases) {
    label->setText(c.text);
    label->setSize(c.w, c.h);
    label->setFontSize(c.size);
    frame();
    EXPECT_EQ(label->effectiveFontSize(), c.wantSize) << c.text;
    EXPECT_EQ(label->lines(), c.wantLines) << c.text;
    // The renderer gets the lines as laid out, with no width to wrap them at again.
    std::vector<DrawItem> items;
    root->collectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < c.wantLines.size(); ++i) joined += (i ? "\n" : "") + c.wantLines[i];
    EXPECT_EQ(items[0].text, joined) << c.text;
    EXPECT_EQ(items[0].lineWidth, 0) << c.text;
  }
}

// Chinese and Japanese have no spaces: lines break between characters, but never before a
// small kana, closing punctuation or a prolonged sound mark (the Unicode line breaking rules).
TEST_F(Layout, CjkTextWrapsBetweenCharactersAndKeepsWhatMayNotStartALine) {
  Object* o = rt.createObject("Caption", rootObject);
  auto* label = o->addComponent<Label>();
  label->setFontSize(40);
  label->setOverflow(Label::Overflow::ClampContent);
  const char* forbiddenStarts[] = {"\xE3\x81\xA3", "\xE3\x82\x87", "\xE3\x80\x82", "\xE3\x83\xBC",
                                   "\xEF\xBC\x9A"};  // っ ょ 。 ー ：
  for (const char* text : {"\xE9\x9F\xB3\xE3\x81\x8C\xE5\x87\xBA\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xEF\xBC\x9A"
                           "\xE3\x82\xAA\xE3\x83\xBC\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xAA\xE6\xA9\x9F\xE5\x99\xA8"
                           "\xE3\x81\xA1\xE3\x82\x87\xE3\x81\xA3\xE3\x81\xA8\xE3\x80\x82",  // 音が出ません：オーディオ機器ちょっと。
                           "\xE6\x97\xA0\xE5\xA3\xB0\xE9\x9F\xB3\xEF\xBC\x9A\xE6\x97\xA0\xE6\xB3\x95\xE6\x89\x93"
                           "\xE5\xBC\x80\xE4\xBB\xBB\xE4\xBD\x95\xE9\x9F\xB3\xE9\xA2\x91\xE8\xAE\xBE\xE5\xA4\x87"}) {  // 无声音：无法打开任何音频设备
    for (int width : {90, 130, 170, 250}) {
      label->setText(text);
      label->setSize(width, 1000);
      frame();
      const std::vector<std::string> lines = label->lines();
      ASSERT_GT(lines.size(), 1u) << width;
      std::string joined;
      for (const std::string& line : lines) {
        joined += line;
        for (const char* bad : forbiddenStarts) EXPECT_NE(line.rfind(bad, 0), 0u) << width << ": " << line << " | " << bad;
      }
      EXPECT_EQ(joined, text);
    }
  }
}

// Text follows the scale of the objects it sits in, and no label comes out under the root's
// smallest size in screen pixels: a label set smaller is drawn at that size, and shrinking to
// fit stops there.
TEST_F(Layout, LabelsScaleWithTheirObjectAndStayAtOrAboveTheSmallestPixelSize) {
  Object* group = rt.createObject("Region", rootObject);
  Object* o = rt.createObject("Caption", group);
  auto* label = o->addComponent<Label>("ABCDEFGHIJ");
  label->setSize(275, 100);
  label->setFontSize(30);
  label->setMultiLine(false);
  rt.input().setScreenSize(540, 960);  // half a screen pixel a virtual pixel
  struct Case {
    float regionScale, minimumPixels;
    int wantSize;      // in the label's own pixels
    float wantDrawn;   // the draw item's size, virtual pixels
  };
  const Case cases[] = {
      {1, 0, 30, 30},       // fits as set
      {0.5f, 0, 30, 15},    // drawn at half size with its region
      {0.5f, 11, 44, 22},   // 30 * 0.5 * 0.5 = 7.5 px < 11: raised to 44 (11 px)
      {1, 11, 30, 30},      // 15 px already
  };
  for (const Case& c : cases) {
    group->transform().localScale = {c.regionScale, c.regionScale, 1};
    root->setMinimumTextPixels(c.minimumPixels);
    frame();
    EXPECT_EQ(label->effectiveFontSize(), c.wantSize) << c.regionScale << " " << c.minimumPixels;
    std::vector<DrawItem> items;
    root->collectDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].fontSize, c.wantDrawn);
    EXPECT_GE(items[0].fontSize * root->scale() + 0.01f, c.minimumPixels);
  }
  // Too long for its box at the smallest size: it stays at that size rather than shrink on.
  label->setText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  frame();
  EXPECT_EQ(label->effectiveFontSize(), 22);  // 11 px at scale 1 and half a pixel a pixel
}

}  // namespace
}  // namespace qv::ui::test
