// Lays its children out in cells: rows (Horizontal, filling each row to maxPerLine) or
// columns (Vertical), cell width and height in pixels, the first cell at the object's origin
// going right and down, then the whole block moved so the pivot sits at the origin (Top: centred
// horizontally, first row at the top). Children that are inactive (hideInactive) or about to be
// destroyed take no cell. Main thread.
//
// Like the kit it follows, enabling the grid lays it out: at the next frame it repositions and
// disables itself again. reposition() lays out at once.
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/ui/UiTypes.h"

namespace qv {
class Object;
}

namespace qv::ui {

class Grid : public Component {
 public:
  enum class Arrangement { Horizontal, Vertical };
  enum class Sorting { None, Alphabetic, Custom };

  Arrangement arrangement() const { return arrangement_; }
  void setArrangement(Arrangement a) { arrangement_ = a; }
  float cellWidth() const { return cellWidth_; }
  void setCellWidth(float w) { cellWidth_ = w; }
  float cellHeight() const { return cellHeight_; }
  void setCellHeight(float h) { cellHeight_ = h; }
  // Cells per row (or column); 0 = one line for all.
  int maxPerLine() const { return maxPerLine_; }
  void setMaxPerLine(int n) { maxPerLine_ = n < 0 ? 0 : n; }
  Pivot pivot() const { return pivot_; }
  void setPivot(Pivot p) { pivot_ = p; }
  bool hideInactive() const { return hideInactive_; }
  void setHideInactive(bool h) { hideInactive_ = h; }
  Sorting sorting() const { return sorting_; }
  void setSorting(Sorting s) { sorting_ = s; }
  // Used with Sorting::Custom: true when a goes before b.
  void setCompare(std::function<bool(const Object*, const Object*)> cmp) { compare_ = std::move(cmp); }

  // The children in cell order, as the next layout places them.
  std::vector<Object*> cellOrder() const;
  void reposition();
  // Asks for a layout at the next frame.
  void repositionLater() { setEnabled(true); }

  void onStart() override;
  void onFrame() override;

 private:
  Arrangement arrangement_ = Arrangement::Vertical;
  float cellWidth_ = 200, cellHeight_ = 200;
  int maxPerLine_ = 0;
  Pivot pivot_ = Pivot::TopLeft;
  bool hideInactive_ = true;
  Sorting sorting_ = Sorting::None;
  std::function<bool(const Object*, const Object*)> compare_;
};

}  // namespace qv::ui
