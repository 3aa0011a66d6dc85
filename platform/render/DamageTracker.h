// Finds what changed between the draw list of the picture on screen and the next one: the
// screen areas whose pixels may differ (the old and new bounds of every item that was added,
// removed or changed), merged into a few rectangles, or the whole picture when the changes
// cover most of it, the order of unchanged items moved, or the frame's settings changed (output
// size, virtual size, colours, the textures behind names). Pure bookkeeping on the renderer's
// numbers; the Renderer draws what it says. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/DrawItem.h"

namespace qv::render {

// A rectangle of output pixels, x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
  bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  PixelRect unite(const PixelRect& o) const;
  PixelRect intersect(const PixelRect& o) const;
  bool operator==(const PixelRect&) const = default;
};

// Everything outside the items that decides the picture.
struct FrameSettings {
  int screenWidth = 0, screenHeight = 0;
  float virtualWidth = 0, virtualHeight = 0;
  Color background, bars;
  uint64_t textureGeneration = 0;
  bool spans = false;
  const void* target = nullptr;  // the texture drawn into, if any (another one holds another picture)
  bool operator==(const FrameSettings&) const = default;
};

struct Damage {
  enum class Kind { None, Rects, Full };
  Kind kind = Kind::Full;
  std::vector<PixelRect> rects;  // for Rects: disjoint enough, clipped to the screen
};

class DamageTracker {
 public:
  // Past this many rectangles the closest ones are merged.
  static constexpr size_t kMaxRects = 8;
  // Past this share of the screen a partial redraw is not worth it.
  static constexpr double kFullShare = 0.5;

  // The damage from the picture last committed to `items` drawn with `settings`. `boundsOf`
  // gives an item's pixel bounds (a superset of what drawing it touches; empty draws nothing)
  // and is asked only for items that are new or changed.
  template <class BoundsOf>
  Damage compare(const std::vector<ui::DrawItem>& items, const FrameSettings& settings, BoundsOf&& boundsOf);
  // The picture now shows `items` (with the bounds compare() computed or reused).
  void commit(const std::vector<ui::DrawItem>& items, const FrameSettings& settings);
  // The picture is not known any more (drawn over, resized, lost): the next compare says Full.
  void invalidate() { valid_ = false; }
  // After compare(): the bounds of each new item, in its order.
  const std::vector<PixelRect>& bounds() const { return newBounds_; }
  bool valid() const { return valid_; }

 private:
  // Finds the old index of each new item by (object, n-th item of that object), marks the
  // changed ones and collects their damage; returns false when a full redraw is needed.
  bool match(const std::vector<ui::DrawItem>& items);
  void addDamage(PixelRect r);
  Damage finish(const FrameSettings& settings);

  bool valid_ = false;
  FrameSettings settings_;
  std::vector<ui::DrawItem> items_;
  std::vector<PixelRect> bounds_;
  // Per compare: the old index of each new item (-1 when new), whether it changed, its bounds.
  std::vector<int> oldIndex_;
  std::vector<char> changed_;
  std::vector<PixelRect> newBounds_;
  std::vector<PixelRect> damage_;
  bool sameOrder_ = false;  // the last compare paired items by index
};

template <class BoundsOf>
Damage DamageTracker::compare(const std::vector<ui::DrawItem>& items, const FrameSettings& settings,
                              BoundsOf&& boundsOf) {
  damage_.clear();
  oldIndex_.clear();
  sameOrder_ = false;
  newBounds_.assign(items.size(), PixelRect{});
  const bool comparable = valid_ && settings == settings_ && match(items);
  for (size_t i = 0; i < items.size(); ++i) {
    if (oldIndex_.size() == items.size() && oldIndex_[i] >= 0 && !changed_[i]) {
      newBounds_[i] = bounds_[static_cast<size_t>(oldIndex_[i])];
    } else {
      newBounds_[i] = boundsOf(items[i]);
      if (comparable) addDamage(newBounds_[i]);
    }
  }
  if (!comparable) return Damage{};
  return finish(settings);
}

}  // namespace qv::render
