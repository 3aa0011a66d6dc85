/*
 * Computes child positions in two passes over one list: cellOrder() filters and sorts the
 * children, then reposition() gives each a cell and shifts the whole block for the pivot.
 * onStart() lays out directly, while onFrame() lays out and disables the component, so enabling it
 * asks for a single layout.
 */
#include "platform/ui/Grid.h"

#include <algorithm>

#include "platform/engine/Object.h"

namespace qv::ui {

std::vector<Object*> Grid::cellOrder() const {
  std::vector<Object*> list;
  for (Object* c : object().children()) {
    if (c->destroyPending()) continue;
    if (hideInactive_ && !c->activeSelf()) continue;
    list.push_back(c);
  }
  if (sorting_ == Sorting::Alphabetic) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Object* a, const Object* b) { return a->name() < b->name(); });
  } else if (sorting_ == Sorting::Custom && compare_) {
    std::stable_sort(list.begin(), list.end(), compare_);
  }
  return list;
}

void Grid::reposition() {
  std::vector<Object*> list = cellOrder();
  // x counts cells along a line and y counts lines, which is why Vertical swaps them when placing.
  int x = 0, y = 0, maxX = 0, maxY = 0;
  for (Object* c : list) {
    Vec3& p = c->transform().localPosition;
    if (arrangement_ == Arrangement::Horizontal) {
      p = {cellWidth_ * x, -cellHeight_ * y, p.z};
    } else {
      p = {cellWidth_ * y, -cellHeight_ * x, p.z};
    }
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    if (++x >= maxPerLine_ && maxPerLine_ > 0) {
      x = 0;
      ++y;
    }
  }
  if (pivot_ == Pivot::TopLeft || list.empty()) return;
  // The block spans (maxX, maxY) cells from the first one; the pivot picks the point of that
  // block which lands on the origin.
  Vec2 po = pivotOffset(pivot_);
  // Two Horizontal rows of three 100 by 50 cells with a pivot offset of (0.5, 0.5) give fx = 100
  // and fy = -25, so the first cell moves to (-100, 25).
  float fx, fy;
  if (arrangement_ == Arrangement::Horizontal) {
    fx = lerp(0.0f, maxX * cellWidth_, po.x);
    fy = lerp(-maxY * cellHeight_, 0.0f, po.y);
  } else {
    fx = lerp(0.0f, maxY * cellWidth_, po.x);
    fy = lerp(-maxX * cellHeight_, 0.0f, po.y);
  }
  for (Object* c : list) {
    Vec3& p = c->transform().localPosition;
    p.x -= fx;
    p.y -= fy;
  }
}

void Grid::onStart() { reposition(); }

void Grid::onFrame() {
  reposition();
  setEnabled(false);
}

}  // namespace qv::ui
