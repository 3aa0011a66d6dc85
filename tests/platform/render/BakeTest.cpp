#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/render/BakedSprites.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/SurfaceResampler.h"

namespace qv::render {
namespace {

struct Surface {
  explicit Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_FillRect(s, nullptr, 0);
  }
  ~Surface() { SDL_FreeSurface(s); }
  uint32_t& at(int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x]; }
  SDL_Surface* s;
};

TEST(SurfaceResampler, ShrinksByAveragingWithoutDarkFringes) {
  Surface src(4, 2), dst(2, 1);
  // Left half: opaque red and transparent (black) pixels; right half: white and grey.
  src.at(0, 0) = src.at(0, 1) = 0xFFFF0000u;
  src.at(2, 0) = src.at(3, 0) = src.at(2, 1) = 0xFFFFFFFFu;
  src.at(3, 1) = 0xFF000000u;
  SurfaceResampler::resample(src.s, {0, 0, 4, 2}, dst.s, {0, 0, 2, 1}, {});
  // Half covered by red: half alpha, but still pure red (premultiplied averaging).
  EXPECT_EQ(dst.at(0, 0), 0x80FF0000u);
  // Three white pixels and one black: three quarters bright, opaque.
  EXPECT_EQ(dst.at(1, 0), 0xFFBFBFBFu);
}

TEST(SurfaceResampler, TintsMirrorsAndGrows) {
  Surface src(2, 1), dst(4, 1);
  src.at(0, 0) = 0xFFFFFFFFu;
  src.at(1, 0) = 0xFF000000u;
  SurfaceResampler::resample(src.s, {0, 0, 2, 1}, dst.s, {0, 0, 4, 1}, {1, 0.5f, 0, 0.5f}, true);
  // Mirrored: black on the left, the tinted white on the right, a blend in between.
  EXPECT_EQ(dst.at(0, 0), 0x80000000u);
  EXPECT_EQ(dst.at(3, 0), 0x80FF8000u);
  EXPECT_GT(dst.at(1, 0) & 0xFF0000u, 0u);
  EXPECT_LT(dst.at(1, 0) & 0xFF0000u, 0xFF0000u);
}

TEST(BakedSprites, CachesByEverythingThatChangesPixelsAndEvictsUnused) {
  auto target = OffscreenTarget::create(64, 64);
  ASSERT_TRUE(target);
  Surface src(8, 8);
  SDL_FillRect(src.s, nullptr, 0xFFFFFFFFu);
  BakedSprites cache(target->renderer());
  BakeRequest r;
  r.sourceId = 1;
  r.source = src.s;
  r.from = {0, 0, 8, 8};
  r.width = 16;
  r.height = 16;
  SDL_Texture* first = cache.get(r);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.get(r), first);
  r.tint = {255, 0, 0, 255};
  EXPECT_NE(cache.get(r), first);
  r.filled = true;
  r.fillAmount = 0.5f;
  EXPECT_NE(cache.get(r), first);
  r.sourceId = 2;  // same address, different pixels
  cache.get(r);
  EXPECT_EQ(cache.size(), 4u);
  EXPECT_EQ(cache.bytes(), 4u * 16 * 16 * 4);
  for (uint64_t i = 0; i <= BakedSprites::kKeepFrames + 1; ++i) cache.endFrame();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
  r.width = BakedSprites::kMaxSide + 1;
  EXPECT_EQ(cache.get(r), nullptr);
}

TEST(BakedSprites, FillMaskFollowsTheSpriteWhenMirrored) {
  Surface src(8, 8);
  SDL_FillRect(src.s, nullptr, 0xFFFFFFFFu);
  BakeRequest r;
  r.source = src.s;
  r.from = {0, 0, 8, 8};
  r.width = 20;
  r.height = 20;
  r.filled = true;
  r.fillDirection = ui::FillDirection::Horizontal;
  r.fillAmount = 0.5f;
  SDL_Surface* plain = BakedSprites::bake(r);
  r.flipX = true;
  SDL_Surface* mirrored = BakedSprites::bake(r);
  ASSERT_TRUE(plain && mirrored);
  auto alpha = [](SDL_Surface* s, int x) {
    return static_cast<uint32_t*>(s->pixels)[10 * s->pitch / 4 + x] >> 24;
  };
  EXPECT_EQ(alpha(plain, 2), 255u);
  EXPECT_EQ(alpha(plain, 17), 0u);
  EXPECT_EQ(alpha(mirrored, 2), 0u);
  EXPECT_EQ(alpha(mirrored, 17), 255u);
  SDL_FreeSurface(plain);
  SDL_FreeSurface(mirrored);
}

}  // namespace
}  // namespace qv::render
