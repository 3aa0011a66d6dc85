// The part of a filled sprite that is drawn for a fill amount, as a polygon in the sprite's
// unit square ((0, 0) top left, (1, 1) bottom right, y down). The renderer maps the
// points onto the sprite's quad and its atlas rectangle and draws the polygon as a fan from
// its first point (radial fills are star-shaped about that point, not always convex).
//
// Fill directions (clockwise = the DrawItem's fillClockwise, true by default):
//   Horizontal  from the left edge (counter-clockwise: from the right)
//   Vertical    from the bottom edge (counter-clockwise: from the top)
//   Radial90    about the bottom-left corner, from the left edge towards the bottom edge
//               (counter-clockwise: from the bottom edge towards the left edge)
//   Radial180   about the middle of the bottom edge, from the left half over the top to the
//               right half (counter-clockwise: the other way round)
//   Radial360   about the centre, starting straight up (12 o'clock)
// Pure function; any thread.
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/DrawItem.h"

namespace qv::render {

struct FillPolygon {
  std::vector<Vec2> points;  // empty = nothing to draw
  bool isRect = false;       // an axis-aligned rectangle: points are TL, TR, BR, BL
};

class FillGeometry {
 public:
  static FillPolygon build(ui::FillDirection direction, float amount, bool clockwise);

  // Area of a polygon in unit-square units (for checks and tests).
  static float area(const std::vector<Vec2>& points);

 private:
  static FillPolygon rect(float x0, float y0, float x1, float y1);
  static FillPolygon radial(Vec2 centre, float startDegrees, float sweepDegrees);
  static Vec2 rayToEdge(Vec2 centre, float degrees);
};

}  // namespace qv::render
