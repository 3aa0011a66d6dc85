/*
 * Compares the span blitter with simpler references, from single rows up to a whole frame.
 * SpanSprite turns a surface into premultiplied rows and a list of opaque and blended runs,
 * leaving clear pixels out, and SpanBlitter draws those runs onto a surface. The row kernels are
 * held against the scalar one, a drawn sprite against SDL_BlitSurface, and a rendered frame
 * against the same frame with span blitting off. Colours must be equal to the bit, so a change in
 * rounding in one kernel or in the premultiplying fails here.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "platform/render/AtlasTextures.h"
#include "platform/render/BakedSprites.h"
#include "platform/render/SpanBlitter.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace qv::render {
namespace {

using ui::DrawKind;

// Owns its SDL surface and frees it at the end of the scope. Pass it by reference: a copy would
// hold the same pointer and free it twice.
struct Surface {
  Surface(int w, int h, uint32_t format = SDL_PIXELFORMAT_ARGB8888)
      : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
  ~Surface() { SDL_FreeSurface(s); }
  uint32_t& at(int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x]; }
  SDL_Surface* s;
};

// Returns the largest difference in one channel, not a sum: 0xFF102030 against 0xFE102033 gives 3.
// A byte that is zero in the mask is left out, which is how alpha is ignored.
int channelDiff(uint32_t a, uint32_t b, uint32_t mask = 0xFFFFFFFFu) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    if (((mask >> shift) & 0xFF) == 0) continue;
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return worst;
}

// A busy background: colours in every channel, opaque, as the screen under a sprite is.
void fillBackground(Surface& d) {
  for (int y = 0; y < d.s->h; ++y) {
    for (int x = 0; x < d.s->w; ++x) {
      // At x 10, y 20 this gives red 70, green 100 and blue 200, so neighbours differ and a
      // shifted or skipped pixel shows.
      d.at(x, y) = 0xFF000000u | static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
                   static_cast<uint32_t>((y * 5) & 0xFF) << 8 | static_cast<uint32_t>((x * y) & 0xFF);
    }
  }
}

TEST(SpanSprite, RecordsOpaqueAndBlendedRunsAndSkipsClearPixels) {
  Surface s(24, 2);
  SDL_FillRect(s.s, nullptr, 0);
  for (int x = 2; x < 20; ++x) s.at(x, 0) = 0xFFFF0000u;  // a long opaque run
  s.at(1, 0) = s.at(20, 0) = 0x80FF0000u;                 // soft edges
  s.at(5, 1) = 0xFF00FF00u;                                // a lone opaque pixel joins its blend
  s.at(6, 1) = 0x4000FF00u;
  const SpanSprite sprite(s.s);
  // The blended pixel at 1, the 18 opaque ones from 2 to 19 and the blended one at 20; the clear
  // pixels on both sides belong to no run.
  ASSERT_EQ(sprite.runsEnd(0) - sprite.runsBegin(0), 3);
  const SpanSprite::Run* r = sprite.runsBegin(0);
  EXPECT_FALSE(r[0].opaque);
  EXPECT_EQ(r[0].x, 1);
  EXPECT_TRUE(r[1].opaque);
  EXPECT_EQ(r[1].length, 18);
  EXPECT_EQ(r[2].x, 20);
  ASSERT_EQ(sprite.runsEnd(1) - sprite.runsBegin(1), 1);
  EXPECT_EQ(sprite.runsBegin(1)->length, 2);
  // Full red at alpha 0x80 is stored as 0x7F, one below the exact 255 * 128 / 255 = 128, so the
  // direction of rounding is checked too.
  EXPECT_EQ(sprite.row(0)[1], 0x807F0000u);  // premultiplied
  EXPECT_EQ(SpanSprite(nullptr).empty(), true);
}

TEST(SpanSprite, ARowLikeTheOneAboveSharesItsPixels) {
  // Rows: A A B A A, each A with a soft edge so its runs and premultiplied pixels show.
  Surface s(16, 5);
  SDL_FillRect(s.s, nullptr, 0);
  for (int y : {0, 1, 3, 4}) {
    for (int x = 2; x < 14; ++x) s.at(x, y) = 0xFF3060C0u;
    s.at(1, y) = 0x80FF0000u;
  }
  for (int x = 0; x < 16; ++x) s.at(x, 2) = 0xFF00FF00u;
  const SpanSprite sprite(s.s);
  // These compare pointers, not pixels: equal means that both rows use one stored copy.
  EXPECT_EQ(sprite.row(1), sprite.row(0));
  EXPECT_NE(sprite.row(2), sprite.row(1));
  // Row 3 looks like row 1 but follows a different row, so it cannot share with the one directly
  // above.
  EXPECT_NE(sprite.row(3), sprite.row(2));
  EXPECT_EQ(sprite.row(4), sprite.row(3));
  // Five separate rows would need 320 bytes for pixels alone; with two shared, three rows of 64
  // bytes are left.
  EXPECT_LT(sprite.bytes(), 16u * 5 * 4);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(sprite.row(y)[x], SpanSprite::premultiply(s.at(x, y))) << x << "," << y;
    }
    // Row 2 is opaque over its full width, one run; the others have a blended pixel and then an
    // opaque run.
    EXPECT_EQ(sprite.runsEnd(y) - sprite.runsBegin(y), y == 2 ? 1 : 2) << "row " << y;
  }
}

TEST(SpanBlitter, VectorKernelsEqualScalarBlend) {
  // A fixed seed gives the same pixels on each run, so a failing round can be repeated.
  std::mt19937 rng(17);
  std::vector<uint32_t> src(67), expected(67), got(67);
  std::vector<void (*)(uint32_t*, const uint32_t*, int)> kernels{&SpanBlitter::blendRowSse2, &SpanBlitter::blendRow};
  // The AVX2 kernel may run only where the processor has those instructions; elsewhere calling it
  // would end the program.
  if (SpanBlitter::hasAvx2()) kernels.push_back(&SpanBlitter::blendRowAvx2);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint32_t> before(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
      // Alpha 0 and 255 too, and every length from the vector width down to the tail.
      const uint32_t a = round % 3 == 0 ? (rng() % 2) * 255 : rng() % 256;
      // The kernels take premultiplied pixels, whose colour channels do not exceed alpha; plain
      // random words would break that.
      src[i] = SpanSprite::premultiply(a << 24 | (rng() & 0xFFFFFF));
      before[i] = rng();
    }
    // The length runs from 1 to 67 and starts over, so 200 rounds reach each length at least
    // twice.
    const int count = 1 + round % static_cast<int>(src.size());
    expected = before;
    SpanBlitter::blendRowScalar(expected.data(), src.data(), count);
    for (auto* kernel : kernels) {
      got = before;
      kernel(got.data(), src.data(), count);
      // All 67 pixels are compared, not just the first count, so a kernel that writes past its end
      // is caught.
      ASSERT_EQ(got, expected) << "round " << round;
    }
  }
}

// The span blitter's picture against SDL's alpha blit (what the software renderer's copy
// does) for bakes with alpha and tint: atlas sprites, sliced and filled, and a soft gradient.
TEST(SpanBlitter, MatchesSdlBlendWithinOneStep) {
  // Needed only for the renderer that the atlas is loaded with; the pictures compared below are
  // plain surfaces.
  auto target = OffscreenTarget::create(64, 64);
  ASSERT_TRUE(target);
  AtlasTextures atlases(target->renderer(), testing::assetsDir());
  const LoadedAtlas* atlas = atlases.find("");
  ASSERT_TRUE(atlas && atlas->surface);
  Surface gradient(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Alpha grows from 0 on the left to 248 on the right and never reaches 255, so each pixel is
      // clear or blended.
      gradient.at(x, y) = static_cast<uint32_t>(x * 8) << 24 | 0x00C08040u | static_cast<uint32_t>(y * 8);
    }
  }
  struct Case {
    const char* sprite;  // null: the gradient
    int width, height;
    SDL_Color tint;
    bool sliced, filled;
  };
  const Case cases[] = {
      {"rounded", 50, 60, {0x23, 0x28, 0x38, 255}, true, false},
      {"rounded", 41, 30, {255, 255, 255, 140}, true, false},
      {"Oneshot pad@2x", 40, 40, {255, 255, 255, 255}, false, false},
      {"icon-beat", 16, 16, {0xE8, 0xEC, 0xF5, 200}, false, false},
      {"knob no spin ", 40, 40, {255, 128, 64, 230}, false, true},
      {nullptr, 45, 37, {90, 200, 255, 180}, false, false},
  };
  for (const Case& c : cases) {
    BakeRequest r;
    r.tint = c.tint;
    r.width = c.width;
    r.height = c.height;
    if (c.sprite) {
      const AtlasSprite* s = atlas->index.find(c.sprite);
      ASSERT_TRUE(s) << c.sprite;
      r.source = atlas->surface;
      r.from = {s->x, s->y, s->w, s->h};
      r.sliced = c.sliced && s->sliced();
      r.left = s->left;
      r.top = s->top;
      r.right = s->right;
      r.bottom = s->bottom;
      r.borderScale = 0.5f;
      r.filled = c.filled;
      r.fillAmount = 0.6f;
    } else {
      r.source = gradient.s;
      r.from = {0, 0, 32, 32};
    }
    SDL_Surface* baked = BakedSprites::bake(r);
    ASSERT_TRUE(baked);
    // SDL has to blend here; in its "none" mode it would copy the pixels and there would be
    // nothing to compare.
    SDL_SetSurfaceBlendMode(baked, SDL_BLENDMODE_BLEND);
    const SpanSprite spans(baked);
    for (const uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
      Surface bySdl(64, 64, format), bySpans(64, 64, format);
      fillBackground(bySdl);
      fillBackground(bySpans);
      // Placed partly outside on the left and top, and clipped on the right.
      const SDL_Rect clip{0, 0, 40, 64};
      SDL_SetClipRect(bySdl.s, &clip);
      // SDL_BlitSurface writes the clipped rectangle back into this one, so it is made anew for
      // each format.
      SDL_Rect at{-3, -2, c.width, c.height};
      ASSERT_EQ(SDL_BlitSurface(baked, nullptr, bySdl.s, &at), 0);
      SpanBlitter::draw(spans, bySpans.s, -3, -2, clip);
      // RGB888 has no alpha channel, so its top byte means nothing and is left out.
      const uint32_t mask = format == SDL_PIXELFORMAT_ARGB8888 ? 0xFFFFFFFFu : 0x00FFFFFFu;
      int worst = 0, worstColour = 0, changed = 0;
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          worst = std::max(worst, channelDiff(bySdl.at(x, y), bySpans.at(x, y), mask));
          worstColour = std::max(worstColour, channelDiff(bySdl.at(x, y), bySpans.at(x, y), 0x00FFFFFFu));
          // SDL leaves the columns from 40 on untouched, so a difference there means the spans
          // passed the clip. Only the widths 50 and 45 reach that far from x -3.
          changed += x >= 40 && bySpans.at(x, y) != bySdl.at(x, y);
        }
      }
      // The colours are SDL's to the bit; only alpha may differ, by one step.
      EXPECT_LE(worst, 1) << (c.sprite ? c.sprite : "gradient") << " format " << SDL_GetPixelFormatName(format);
      EXPECT_EQ(worstColour, 0) << (c.sprite ? c.sprite : "gradient") << " format " << SDL_GetPixelFormatName(format);
      EXPECT_EQ(changed, 0) << "drew outside the clip";
    }
    SDL_FreeSurface(baked);
  }
}

// A whole busy frame on the off-screen target: the span blitter and SDL's blit give the same
// picture, and SDL's own fills keep their place between the blitted items.
TEST(SpanBlitter, WholeFrameMatchesSdlPath) {
  // The target is a quarter of the virtual size, 270 for 1080, and both calls build the same
  // items, so only the blitting path differs.
  const auto picture = [](bool spans) {
    auto target = OffscreenTarget::create(270, 480);
    Renderer renderer(target->renderer(), testing::assetsDir());
    renderer.setSpanBlitting(spans);
    std::vector<ui::DrawItem> items;
    for (int i = 0; i < 12; ++i) {
      const float x = static_cast<float>(i % 4) * 260, y = static_cast<float>(i / 4) * 300;
      auto panel = testing::itemAt(DrawKind::Sprite, x + 10, y + 10, 240, 280, Color{0.3f, 0.4f, 0.6f, 0.9f});
      panel.sprite = "rounded";
      panel.spriteType = ui::SpriteType::Sliced;
      items.push_back(panel);
      // The fill lies over the panel and partly under the pad, so drawing it too early or too late
      // changes the picture.
      items.push_back(testing::itemAt(DrawKind::Rect, x + 40, y + 60, 180, 40, Color::hex(0xFF4020)));  // SDL fill
      auto pad = testing::itemAt(DrawKind::Sprite, x + 30, y + 40, 200, 200, Color{1, 1, 1, 0.8f});
      pad.sprite = "Oneshot pad on@2x";
      items.push_back(pad);
      auto label = testing::itemAt(DrawKind::Label, x + 10, y + 240, 240, 50, Color::hex(0xC8CEDC));
      label.text = "Pad " + std::to_string(i);
      label.fontSize = 36;
      // The clip is half as wide as the label's box, so the spans of a text are cut as well.
      label.clip = {true, x + 10, y + 240, 120, 50};
      items.push_back(label);
    }
    renderer.render(items);
    // Shows that the two pictures really came from different paths; otherwise their equality would
    // prove nothing.
    EXPECT_EQ(renderer.spanTarget() != nullptr, spans);
    target->flush();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 270; ++x) {
        const Rgba p = target->pixel(x, y);
        pixels.push_back(static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b);
      }
    }
    return pixels;
  };
  const auto a = picture(true), b = picture(false);
  // The loop below indexes both lists by the size of the first, so a mismatch has to stop the test
  // here.
  ASSERT_EQ(a.size(), b.size());
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, channelDiff(a[i], b[i], 0x00FFFFFFu));
  EXPECT_EQ(worst, 0);
}

}  // namespace
}  // namespace qv::render
