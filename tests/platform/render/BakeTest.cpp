#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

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
  // The two filled bakes also keep their sprite's unfilled bake (one per source) to mask again.
  EXPECT_EQ(cache.bytes(), (4u + 2u) * 16 * 16 * 4);
  for (uint64_t i = 0; i <= BakedSprites::kKeepFrames + 1; ++i) cache.endFrame();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
  r.width = BakedSprites::kMaxSide + 1;
  EXPECT_EQ(cache.get(r), nullptr);
}

TEST(BakedSprites, AMovingFillKeepsOnlyTheAmountsDrawnInTheLastTwoFrames) {
  auto target = OffscreenTarget::create(64, 64);
  ASSERT_TRUE(target);
  Surface src(8, 8);
  SDL_FillRect(src.s, nullptr, 0xFFFFFFFFu);
  BakedSprites cache(target->renderer());
  BakeRequest ring;
  ring.sourceId = 1;
  ring.source = src.s;
  ring.from = {0, 0, 8, 8};
  ring.width = ring.height = 16;
  ring.filled = true;
  BakeRequest other = ring;  // the same sprite, size and tint: it shares the ring's unfilled bake
  other.fillAmount = 0.9f;
  BakeRequest still = ring;  // another tint: a base of its own, drawn once and left standing
  still.tint = {255, 0, 0, 255};
  still.fillAmount = 0.3f;
  constexpr size_t kBake = 16 * 16 * 4;
  SDL_Texture* stillTexture = cache.get(still);
  SDL_Texture* otherTexture = nullptr;
  for (int frame = 0; frame < 10; ++frame) {
    ring.fillAmount = 0.05f * static_cast<float>(frame + 1);
    SDL_Texture* t = cache.get(ring);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache.get(ring), t);  // drawn twice in a frame: one bake
    // Drawn after the ring's new amount every frame, the other amount keeps its bake.
    if (frame == 0) otherTexture = cache.get(other);
    EXPECT_EQ(cache.get(other), otherTexture);
    // The ring's current and previous amounts, the other amount and the still fill, beside
    // their two bases.
    const size_t bakes = frame == 0 ? 3u : 4u;
    EXPECT_EQ(cache.size(), bakes) << "frame " << frame;
    EXPECT_EQ(cache.bytes(), (bakes + 2u) * kBake) << "frame " << frame;
    cache.endFrame();
  }
  EXPECT_EQ(cache.get(still), stillTexture);
}

TEST(BakedSprites, OverTheWindowsBudgetTheOldestGoFirstButNotWhatTheLastFrameDrew) {
  auto target = OffscreenTarget::create(64, 64);
  ASSERT_TRUE(target);
  Surface src(8, 8);
  SDL_FillRect(src.s, nullptr, 0xFFFFFFFFu);
  BakedSprites cache(target->renderer());
  cache.setScreenSize(1, 1);
  EXPECT_EQ(cache.budget(), BakedSprites::kMinBudget);
  cache.setScreenSize(2560, 1440);
  EXPECT_EQ(cache.budget(), BakedSprites::kScreensKept * 2560 * 1440 * 4);
  cache.setScreenSize(64, 64);
  // Bakes of a quarter of the budget each, told apart by their tint.
  const auto request = [&](uint8_t tint) {
    BakeRequest r;
    r.sourceId = 1;
    r.source = src.s;
    r.from = {0, 0, 8, 8};
    r.width = r.height = 1024;
    r.tint = {tint, 255, 255, 255};
    return r;
  };
  constexpr size_t kBake = 1024 * 1024 * 4;
  static_assert(BakedSprites::kMinBudget == 2 * kBake);
  ASSERT_NE(cache.get(request(1)), nullptr);
  cache.endFrame();
  ASSERT_NE(cache.get(request(2)), nullptr);
  cache.endFrame();
  // Three drawn in one frame stay over the budget: all are on the screen.
  for (uint8_t t : {3, 4, 5}) ASSERT_NE(cache.get(request(t)), nullptr);
  cache.endFrame();
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.bytes(), 3 * kBake);
  // The two older ones went; drawn again, they are baked anew and the other three go.
  cache.get(request(1));
  cache.get(request(2));
  EXPECT_EQ(cache.size(), 5u);
  cache.endFrame();
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_LE(cache.bytes(), cache.budget());
}

TEST(BakedSprites, TheTiledFillMaskEqualsSamplingEveryPixel) {
  // A sprite with soft edges and a hole, so that transparent pixels and partial alphas meet
  // the fill's edge too.
  Surface src(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint32_t a = (x + y) % 7 == 0 ? 0u : 64u + 12u * static_cast<uint32_t>(x);
      src.at(x, y) = (a << 24) | 0x00C08040u;
    }
  }
  for (auto direction : {ui::FillDirection::Horizontal, ui::FillDirection::Vertical, ui::FillDirection::Radial90,
                         ui::FillDirection::Radial180, ui::FillDirection::Radial360}) {
    for (float amount : {0.0f, 0.013f, 0.25f, 0.3337f, 0.5f, 0.62f, 0.75f, 0.874f, 0.999f}) {
      for (int variant = 0; variant < 8; ++variant) {
        BakeRequest r;
        r.source = src.s;
        r.from = {0, 0, 16, 16};
        r.width = variant % 2 ? 97 : 64;  // tiles that do and do not fit the size
        r.height = variant % 4 < 2 ? 64 : 41;
        r.filled = false;
        r.fillDirection = direction;
        r.fillAmount = amount;
        r.fillClockwise = variant < 4;
        r.flipX = variant % 3 == 0;
        r.flipY = variant % 5 == 0;
        SDL_Surface* tiled = BakedSprites::bake(r);
        SDL_Surface* sampled = BakedSprites::bake(r);
        ASSERT_TRUE(tiled && sampled);
        BakedSprites::applyFillMask(tiled, r, true);
        BakedSprites::applyFillMask(sampled, r, false);
        for (int y = 0; y < tiled->h; ++y) {
          ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(tiled->pixels) + y * tiled->pitch,
                                static_cast<uint8_t*>(sampled->pixels) + y * sampled->pitch,
                                static_cast<size_t>(tiled->w) * 4),
                    0)
              << "direction " << static_cast<int>(direction) << " amount " << amount << " variant " << variant
              << " row " << y;
        }
        SDL_FreeSurface(tiled);
        SDL_FreeSurface(sampled);
      }
    }
  }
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
