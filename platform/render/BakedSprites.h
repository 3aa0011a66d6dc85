// Pre-scaled, pre-tinted textures for SDL's software renderer. Its blits are fast only when
// nothing is scaled and no colour or alpha modulation is set; a scaled or tinted blit goes
// through temporary surfaces and slow generic loops (measured: four times the cost). So for
// the software renderer each axis-aligned sprite, label and image is baked once at its exact
// pixel size with its tint, slicing, fill and mirroring applied, and then drawn 1:1.
//
// Where the renderer draws onto a software surface itself, a bake is kept as a SpanSprite
// (premultiplied, with its opaque and transparent runs) for the span blitter instead of a
// texture; one entry may hold either or both.
//
// Bakes are cached by everything that changes their pixels and dropped when unused for
// kKeepFrames frames. The cache holds about what the window shows: past a budget of
// kScreensKept window-sized layers (at least kMinBudget) the bakes drawn longest ago go first,
// never one drawn in the frame just ended. A filled sprite keeps only the fill amounts drawn
// in the current or the previous frame once it bakes a new one: a progress ring that moves
// every frame holds two bakes instead of kKeepFrames of them. Main thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/SpanSprite.h"
#include "platform/ui/DrawItem.h"

namespace qv::render {

struct BakeRequest {
  uint64_t sourceId = 0;          // identity of the source pixels (atlas, label, image)
  SDL_Surface* source = nullptr;  // ARGB8888
  SDL_Rect from{0, 0, 0, 0};      // source rectangle
  int width = 0, height = 0;      // destination pixels
  bool sliced = false;
  int left = 0, top = 0, right = 0, bottom = 0;  // slice borders, source pixels
  float borderScale = 1;                         // destination pixels per source pixel of a border
  bool filled = false;
  ui::FillDirection fillDirection = ui::FillDirection::Radial360;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool flipX = false, flipY = false;
  SDL_Color tint{255, 255, 255, 255};
};

class BakedSprites {
 public:
  static constexpr uint64_t kKeepFrames = 120;
  static constexpr size_t kScreensKept = 2;
  static constexpr size_t kMinBudget = 8u << 20;
  static constexpr int kMaxSide = 4096;

  explicit BakedSprites(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~BakedSprites();
  BakedSprites(const BakedSprites&) = delete;
  BakedSprites& operator=(const BakedSprites&) = delete;

  // The baked texture, made on first use; null when the request is empty or too large.
  SDL_Texture* get(const BakeRequest& request);
  // The same bake as runs for the span blitter; null when the request is empty or too large.
  const SpanSprite* spans(const BakeRequest& request);
  // Ends a frame: drops what expired, then the oldest bakes while over the budget.
  void endFrame();
  // Sizes the budget to a window of width x height pixels.
  void setScreenSize(int width, int height);
  size_t budget() const { return budget_; }
  size_t size() const { return cache_.size(); }
  size_t bytes() const { return bytes_; }

  // Makes the pixels of a request (exposed for tests). Caller frees the surface.
  static SDL_Surface* bake(const BakeRequest& request);
  // Keeps the part of a baked sprite that a fill shows (four samples a pixel give the edge's
  // alpha). Tiled, blocks of pixels wholly inside or outside the fill are settled at once and
  // only the blocks its edge crosses are sampled; the result is the same as sampling every
  // pixel (tiled = false).
  static void applyFillMask(SDL_Surface* surface, const BakeRequest& r, bool tiled = true);

 private:
  struct Key {
    uint64_t source;
    int fx, fy, fw, fh, w, h, l, t, r, b, borderScale, fillAmount;
    uint32_t flags, tint;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::unique_ptr<SpanSprite> spans;
    size_t bytes = 0;
    uint64_t lastUsed = 0;
  };
  struct Base {
    SDL_Surface* pixels = nullptr;
    uint64_t lastUsed = 0;
    std::vector<Key> fills;  // the filled bakes made from it that may still be cached
  };
  static Key keyOf(const BakeRequest& r);
  Entry* entryFor(const BakeRequest& r);
  void drop(std::unordered_map<Key, Entry, KeyHash>::iterator it);
  // Drops the bakes of `base` at other fill amounts than `keep` not drawn in this frame or the
  // one before.
  void dropOtherFills(Base& base, const Key& keep);
  void evictOverBudget();
  // bake(), but a fill starts from the unfilled bake of the same sprite, kept while it is in
  // use: a progress fill changes its amount every frame, and resampling the sprite again for
  // each amount cost more than masking it.
  SDL_Surface* bakeFromBase(const BakeRequest& r);

  SDL_Renderer* renderer_;
  std::unordered_map<Key, Entry, KeyHash> cache_;
  std::unordered_map<Key, Base, KeyHash> bases_;  // unfilled bakes of filled sprites
  size_t bytes_ = 0;
  size_t budget_ = 16u << 20;
  uint64_t frame_ = 0;
};

}  // namespace qv::render
