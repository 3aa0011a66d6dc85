// Redrawing only what changed: a sequence of frames drawn by renderChanges onto one picture and
// by whole frames onto another must give the same pixels, bit for bit, after every frame; and
// the partial frames must stay partial where the change is small.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/platform/render/RenderTestSupport.h"

namespace qv::render {
namespace {

using testing::itemAt;
using ui::DrawItem;
using ui::DrawKind;
using FrameUpdate = Renderer::FrameUpdate;

DrawItem sprite(const std::string& name, float x, float y, float w, float h, Color c = Color::white()) {
  DrawItem item = itemAt(DrawKind::Sprite, x, y, w, h, c);
  item.sprite = name;
  return item;
}
DrawItem label(const std::string& text, float x, float y, float w, float h, int size) {
  DrawItem item = itemAt(DrawKind::Label, x, y, w, h);
  item.text = text;
  item.fontSize = size;
  return item;
}

// Two pictures of one size: `partial` drawn with renderChanges, `whole` with render.
struct TwoWays {
  explicit TwoWays(int w, int h)
      : partialTarget(OffscreenTarget::create(w, h)),
        wholeTarget(OffscreenTarget::create(w, h)),
        partial(partialTarget->renderer(), testing::assetsDir()),
        whole(wholeTarget->renderer(), testing::assetsDir()) {}

  // Feeds the same items to both renderers and returns what the partial one reports. Both targets
  // are flushed so that difference() reads finished pixels.
  FrameUpdate draw(const std::vector<DrawItem>& items) {
    FrameUpdate u = partial.renderChanges(items);
    partialTarget->flush();
    whole.render(items);
    wholeTarget->flush();
    return u;
  }
  // The first differing pixel, or "" when the pictures are equal.
  std::string difference() const {
    SDL_Surface* a = partialTarget->surface();
    SDL_Surface* b = wholeTarget->surface();
    for (int y = 0; y < a->h; ++y) {
      const auto* ra = static_cast<const uint32_t*>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch / 4;
      const auto* rb = static_cast<const uint32_t*>(b->pixels) + static_cast<ptrdiff_t>(y) * b->pitch / 4;
      // Compares only the visible width of a row; bytes that the pitch adds after it do not count.
      if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * 4) == 0) continue;
      for (int x = 0; x < a->w; ++x) {
        if (ra[x] != rb[x]) return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    }
    return "";
  }
  // The sum of the last damage rectangles in pixels; an overlap would count twice, so the result
  // is never below the area really covered.
  int64_t damagedArea() const {
    int64_t area = 0;
    for (const PixelRect& r : partial.lastDamage()) area += r.area();
    return area;
  }

  // The targets are declared before the renderers because these are built from them, and so the
  // renderers are also destroyed first.
  std::unique_ptr<OffscreenTarget> partialTarget, wholeTarget;
  Renderer partial, whole;
};

// The base picture: overlapping sprites and panels, text, a clipped strip, a rotated sprite
// and a radial fill, the kinds of items the main screen draws.
std::vector<DrawItem> baseFrame() {
  std::vector<DrawItem> items;
  // The panel gets no objectId here; the sequence reaches it by its place as the first item.
  items.push_back(sprite("rounded", 20, 40, 1040, 600, Color{0.2f, 0.3f, 0.9f, 0.9f}));
  for (int i = 0; i < 6; ++i) {
    DrawItem pad = sprite("rounded", 40.f + 170.f * static_cast<float>(i), 80, 160, 160, Color::hex(0xFF4D6D));
    // Pads have the ids 10 to 15 and their captions 20 to 25, which the steps use to find them.
    pad.objectId = 10 + static_cast<uint64_t>(i);
    items.push_back(pad);
    DrawItem text = label("Pad " + std::to_string(i), 40.f + 170.f * static_cast<float>(i), 120, 160, 40, 36);
    text.objectId = 20 + static_cast<uint64_t>(i);
    items.push_back(text);
  }
  DrawItem strip = itemAt(DrawKind::Rect, 0, 700, 1080, 120, Color{0, 1, 0, 0.5f});
  // The clip cuts the strip on three sides: of 0 to 1080 across and 700 to 820 down, 100 to 600
  // and 700 to 790 remain.
  strip.clip = {true, 100, 690, 500, 100};
  strip.objectId = 30;
  items.push_back(strip);
  DrawItem fill = sprite("white", 100, 900, 300, 300, Color::hex(0x00FFFF));
  fill.spriteType = ui::SpriteType::Filled;
  fill.fillDirection = ui::FillDirection::Radial360;
  fill.fillAmount = 0.3f;
  fill.objectId = 40;
  items.push_back(fill);
  DrawItem turned = sprite("icon-play", 600, 900, 200, 200);
  turned.corners[0] = {700, 880};  // a diamond
  turned.corners[1] = {820, 1000};
  turned.corners[2] = {700, 1120};
  turned.corners[3] = {580, 1000};
  turned.objectId = 50;
  items.push_back(turned);
  // The box is 20 high but the font size is 90, so damage taken from the box alone would leave old
  // glyph pixels behind.
  DrawItem big = label("Tall text", 300, 1400, 500, 20, 90);  // stands out of its box
  big.objectId = 60;
  items.push_back(big);
  // The meter has to stay the last item: other tests change it through items.back().
  DrawItem meter = itemAt(DrawKind::Rect, 950, 1300, 60, 400, Color::hex(0xFFFFFF));
  meter.objectId = 70;
  items.push_back(meter);
  return items;
}

TEST(DamageRender, EveryFrameOfASequenceEqualsTheWholeFrameBitForBit) {
  using Change = std::function<void(std::vector<DrawItem>&)>;
  // The reference points into the vector, so it must not be kept across a step that adds or erases
  // items. A missing id throws rather than letting a step change nothing.
  auto find = [](std::vector<DrawItem>& items, uint64_t id) -> DrawItem& {
    for (DrawItem& i : items) {
      if (i.objectId == id) return i;
    }
    throw std::runtime_error("no item " + std::to_string(id));
  };
  auto move = [](DrawItem& i, float dx, float dy) {
    for (Vec2& c : i.corners) c = c + Vec2{dx, dy};
  };
  // The steps build on each other within one size, so their order matters: pad 11, for instance,
  // is erased before a new pad with that id is added.
  const struct Step {
    const char* name;
    Change change;
    FrameUpdate update = FrameUpdate::Partial;
  } steps[] = {
      {"a pad moves half a pixel", [&](auto& v) { move(find(v, 12), 1.f, 3.f); }},
      {"a pad fades", [&](auto& v) { find(v, 13).color.a = 0.4f; }},
      {"a caption changes", [&](auto& v) { find(v, 24).text = "Longer text"; }},
      {"the meter moves and the fill grows",
       [&](auto& v) {
         // Corners 0 and 1 are the top edge; moving it from 1300 to 1500 halves the height and
         // uncovers what lay behind the upper part.
         find(v, 70).corners[0].y = find(v, 70).corners[1].y = 1500;
         find(v, 40).fillAmount = 0.55f;
       }},
      {"the tall text changes", [&](auto& v) { find(v, 60).text = "Tall TEXT"; }},
      {"the diamond turns", [&](auto& v) { move(find(v, 50), -40, 10); }},
      {"the clip narrows", [&](auto& v) { find(v, 30).clip.w = 300; }},
      {"a pad goes", [&](auto& v) { std::erase_if(v, [](const DrawItem& i) { return i.objectId == 11; }); }},
      {"a pad comes back on top",
       [&](auto& v) {
         // The new pad goes to the end of the list and overlaps older pads and captions, so it has
         // to be drawn over them.
         DrawItem pad = sprite("rounded", 100, 150, 160, 160, Color::hex(0xFFFFFF));
         pad.objectId = 11;
         v.push_back(pad);
       }},
      {"two pads swap places in the order", [&](auto& v) { std::swap(find(v, 14), find(v, 15)); },
       FrameUpdate::Full},
      {"the panel behind everything tints", [&](auto& v) { v[0].color.r = 0.5f; }},
  };
  // Both sizes give a scale of 0.5; at 700 the picture is 540 wide with bars of 80 pixels on each
  // side.
  for (auto size : {std::pair{540, 960}, std::pair{700, 960}}) {  // the second one letterboxed
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    TwoWays pictures(size.first, size.second);
    // Each size starts from a fresh frame, since the steps change the items for good.
    std::vector<DrawItem> items = baseFrame();
    EXPECT_EQ(pictures.draw(items), FrameUpdate::Full) << "the first frame is whole";
    EXPECT_EQ(pictures.draw(items), FrameUpdate::Unchanged) << "nothing to draw again";
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.change(items);
      // Checking the kind of update matters as much as the pixels: a renderer that redrew
      // everything each time would pass the comparison below.
      EXPECT_EQ(pictures.draw(items), step.update);
      EXPECT_EQ(pictures.difference(), "");
    }
  }
}

TEST(DamageRender, ASmallChangeRedrawsItsBoxAndALargeOneTheWholePicture) {
  TwoWays pictures(540, 960);
  std::vector<DrawItem> items = baseFrame();
  // Inserting the backdrop at the front keeps the meter at the back and gives items[0] an area
  // that spans the whole picture.
  items.insert(items.begin(), itemAt(DrawKind::Rect, 0, 0, 1080, 1920, Color::hex(0x303030)));
  pictures.draw(items);
  items.back().corners[0].y = items.back().corners[1].y = 1600;  // the meter, 30 x 200 px
  EXPECT_EQ(pictures.draw(items), FrameUpdate::Partial);
  // At scale 0.5 the old box is 30 x 200 = 6000 pixels and contains the new one. The bound of 8400
  // leaves room for a margin, while the whole picture has 518400.
  EXPECT_LT(pictures.damagedArea(), 40 * 210) << "about the meter's old and new box";
  EXPECT_EQ(pictures.difference(), "");

  items[0].color.g = 0.8f;  // the backdrop under everything
  EXPECT_EQ(pictures.draw(items), FrameUpdate::Full);
  EXPECT_EQ(pictures.difference(), "");
}

TEST(DamageRender, ThePictureIsDrawnWhollyAfterItWasDrawnOverOrResized) {
  TwoWays pictures(540, 960);
  std::vector<DrawItem> items = baseFrame();
  pictures.draw(items);
  pictures.partial.render({});  // something drew over it
  // A change this small would be partial if the renderer still relied on the picture it drew
  // before.
  items.back().color.g = 0;
  EXPECT_EQ(pictures.draw(items), FrameUpdate::Full);
  EXPECT_EQ(pictures.difference(), "");
  pictures.partial.invalidatePicture();
  EXPECT_EQ(pictures.draw(items), FrameUpdate::Full) << "nothing changed, but the picture is not known";
  // Both renderers get the new background, or the pictures could not be compared. The items stay
  // the same, so the background alone has to force the full redraw.
  pictures.partial.setBackground(Color::hex(0x202020));
  pictures.whole.setBackground(Color::hex(0x202020));
  EXPECT_EQ(pictures.draw(items), FrameUpdate::Full) << "another background";
  EXPECT_EQ(pictures.difference(), "");
}

}  // namespace
}  // namespace qv::render
