/*
 * Works out which part of a unit square, y pointing down, a partial fill shows. build() maps
 * direction and amount to a rectangle or to radial(), which joins two rayToEdge() hits with the
 * corners between them. A radial polygon starts at its centre, so a triangle fan from the first
 * point covers it.
 */
#include "platform/render/FillGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv::render {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kEpsilon = 1e-5f;

// Angles are measured clockwise from straight up on a y-down screen, in degrees.
Vec2 direction(float degrees) {
  const float r = degrees * kPi / 180.f;
  return {std::sin(r), -std::cos(r)};
}

// Inverse of direction(): atan2 gives -180 to 180, and negatives are shifted, so left (-1, 0)
// becomes 270 rather than -90.
float angleOf(Vec2 d) {
  float a = std::atan2(d.x, -d.y) * 180.f / kPi;
  if (a < 0) a += 360.f;
  return a;
}

}  // namespace

FillPolygon FillGeometry::rect(float x0, float y0, float x1, float y1) {
  FillPolygon p;
  p.isRect = true;
  p.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return p;
}

Vec2 FillGeometry::rayToEdge(Vec2 c, float degrees) {
  const Vec2 d = direction(degrees);
  float t = 1e9f;
  // The nearest side the ray heads towards wins; near-zero components are skipped to avoid huge
  // quotients. From (0.5, 0.5) at 90 degrees, t is 0.5 and the hit is (1, 0.5).
  if (d.x > kEpsilon) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -kEpsilon) t = std::min(t, -c.x / d.x);
  if (d.y > kEpsilon) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -kEpsilon) t = std::min(t, -c.y / d.y);
  Vec2 p = c + d * std::max(t, 0.f);
  return {std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f)};
}

FillPolygon FillGeometry::radial(Vec2 centre, float start, float sweep) {
  FillPolygon p;
  const float s = sweep >= 0 ? 1.f : -1.f;
  const float span = std::fabs(sweep);
  p.points.push_back(centre);
  p.points.push_back(rayToEdge(centre, start));

  // The corners the sweep passes, in the order it passes them, keep the polygon on the
  // square's outline between the two rays.
  std::vector<std::pair<float, Vec2>> corners;
  for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
    const Vec2 d = corner - centre;
    // A centre lying on a corner has no angle to it and is already the first point.
    if (d.length() < kEpsilon) continue;
    // Degrees travelled from the start ray in the sweep's direction; 720 keeps fmod's argument
    // positive. For a centred clockwise half fill, (1, 0) at 45 and (1, 1) at 135 are kept, while
    // 225 and 315 exceed the span of 180.
    float progress = std::fmod((angleOf(d) - start) * s + 720.f, 360.f);
    if (progress > kEpsilon && progress < span - kEpsilon) corners.emplace_back(progress, corner);
  }
  std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [progress, corner] : corners) p.points.push_back(corner);
  p.points.push_back(rayToEdge(centre, start + sweep));
  return p;
}

FillPolygon FillGeometry::build(ui::FillDirection direction, float amount, bool clockwise) {
  if (!(amount > 0)) return {};  // also catches NaN
  // Full fills become the plain square in every direction, which lets applyFillMask() return
  // early.
  if (amount >= 1) return rect(0, 0, 1, 1);
  switch (direction) {
    case ui::FillDirection::Horizontal:
      return clockwise ? rect(0, 0, amount, 1) : rect(1 - amount, 0, 1, 1);
    case ui::FillDirection::Vertical:
      // Clockwise here means rising from the bottom: 0.25 covers y from 0.75 to 1.
      return clockwise ? rect(0, 1 - amount, 1, 1) : rect(0, 0, 1, amount);
    case ui::FillDirection::Radial90:
      return clockwise ? radial({0, 1}, 0, 90 * amount) : radial({0, 1}, 90, -90 * amount);
    case ui::FillDirection::Radial180:
      return clockwise ? radial({0.5f, 1}, 270, 180 * amount) : radial({0.5f, 1}, 90, -180 * amount);
    case ui::FillDirection::Radial360:
      return radial({0.5f, 0.5f}, 0, (clockwise ? 360.f : -360.f) * amount);
  }
  return {};
}

// Shoelace sum; the absolute value makes winding irrelevant, and fewer than three points give 0.
float FillGeometry::area(const std::vector<Vec2>& pts) {
  float twice = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) * 0.5f;
}

}  // namespace qv::render
