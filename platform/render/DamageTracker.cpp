#include "platform/render/DamageTracker.h"

#include <algorithm>
#include <map>
#include <utility>

namespace qv::render {

namespace {
// Beyond this many raw areas a frame changes too much to be worth sorting out.
constexpr size_t kMaxRawRects = 64;
}  // namespace

PixelRect PixelRect::unite(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::intersect(const PixelRect& o) const {
  PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  return r.empty() ? PixelRect{} : r;
}

void DamageTracker::addDamage(PixelRect r) {
  if (!r.empty()) damage_.push_back(r);
}

bool DamageTracker::match(const std::vector<ui::DrawItem>& items) {
  const size_t n = items.size(), m = items_.size();
  oldIndex_.assign(n, -1);
  changed_.assign(n, 0);
  std::vector<char> matched(m, 0);
  // Usually the list keeps its order and only some items change: pair them by index. Otherwise
  // each item is found by its object and its place among that object's items.
  bool sameOrder = n == m;
  for (size_t i = 0; sameOrder && i < n; ++i) sameOrder = items[i].objectId == items_[i].objectId;
  sameOrder_ = sameOrder;
  if (sameOrder) {
    for (size_t i = 0; i < n; ++i) oldIndex_[i] = static_cast<int>(i);
  } else {
    std::map<std::pair<uint64_t, int>, int> old;
    std::map<uint64_t, int> ordinal;
    for (size_t j = 0; j < m; ++j) old.emplace(std::pair{items_[j].objectId, ordinal[items_[j].objectId]++}, j);
    ordinal.clear();
    for (size_t i = 0; i < n; ++i) {
      auto it = old.find({items[i].objectId, ordinal[items[i].objectId]++});
      if (it != old.end()) oldIndex_[i] = it->second;
    }
  }
  int lastUnchanged = -1;
  for (size_t i = 0; i < n; ++i) {
    const int j = oldIndex_[i];
    if (j < 0) continue;
    matched[static_cast<size_t>(j)] = 1;
    if (!(items[i] == items_[static_cast<size_t>(j)])) {
      changed_[i] = 1;
      addDamage(bounds_[static_cast<size_t>(j)]);
      continue;
    }
    // Unchanged items must keep their order among themselves: where two of them overlap, the
    // one on top would change, and that area is nobody's damage.
    if (j < lastUnchanged) {
      sameOrder_ = false;
      return false;
    }
    lastUnchanged = j;
  }
  for (size_t j = 0; j < m; ++j) {
    if (!matched[j]) addDamage(bounds_[j]);
  }
  return true;
}

Damage DamageTracker::finish(const FrameSettings& settings) {
  Damage out;
  const PixelRect screen{0, 0, settings.screenWidth, settings.screenHeight};
  std::vector<PixelRect> rects;
  for (const PixelRect& r : damage_) {
    const PixelRect c = r.intersect(screen);
    if (!c.empty()) rects.push_back(c);
  }
  if (rects.empty()) {
    out.kind = Damage::Kind::None;
    return out;
  }
  if (rects.size() > kMaxRawRects) return out;  // Full
  // Overlapping areas become one; then the pair that grows least when merged, until few are left.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (rects[i].intersects(rects[j])) {
          rects[i] = rects[i].unite(rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  while (rects.size() > kMaxRects) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const int64_t growth = rects[i].unite(rects[j]).area() - rects[i].area() - rects[j].area();
        if (growth < best) {
          best = growth;
          bi = i;
          bj = j;
        }
      }
    }
    rects[bi] = rects[bi].unite(rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  int64_t area = 0;
  for (const PixelRect& r : rects) area += r.area();
  if (static_cast<double>(area) > kFullShare * static_cast<double>(screen.area())) return out;  // Full
  out.kind = Damage::Kind::Rects;
  out.rects = std::move(rects);
  return out;
}

void DamageTracker::commit(const std::vector<ui::DrawItem>& items, const FrameSettings& settings) {
  // A list in the same order keeps its unchanged items; copying every label's strings each
  // frame would cost more than the comparison.
  if (sameOrder_ && valid_ && changed_.size() == items.size() && items_.size() == items.size()) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (changed_[i]) items_[i] = items[i];
    }
  } else {
    items_ = items;
  }
  sameOrder_ = false;
  if (newBounds_.size() == items_.size()) {
    bounds_.swap(newBounds_);
  } else {
    // Committed without a comparison: nothing is known about where the items drew.
    bounds_.assign(items_.size(), PixelRect{0, 0, settings.screenWidth, settings.screenHeight});
  }
  newBounds_.clear();
  settings_ = settings;
  valid_ = true;
}

}  // namespace qv::render
