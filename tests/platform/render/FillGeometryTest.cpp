/*
 * Checks the arithmetic behind drawing without drawing anything. Fill polygons are built in a unit
 * square whose y grows downwards, then judged by their area and by points that must lie inside or
 * outside, using the two helpers below. The rest covers how the 1080 x 1920 virtual screen is
 * fitted into a window and mapped back, and how points are found within a sprite's four corners.
 */
#include <gtest/gtest.h>

#include "platform/render/FillGeometry.h"
#include "platform/render/ScreenMapping.h"
#include "platform/render/SpriteDrawer.h"

namespace qv::render {
namespace {

using ui::FillDirection;

// Takes the cross product of p with each edge: p is outside only if the signs differ, so either
// winding works. Values within 1e-6 of zero count as neither sign, which makes points on an edge
// count as inside.
bool inTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
  const auto side = [](Vec2 u, Vec2 v, Vec2 q) {
    return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
  };
  const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
  const bool neg = d1 < -1e-6f || d2 < -1e-6f || d3 < -1e-6f;
  const bool pos = d1 > 1e-6f || d2 > 1e-6f || d3 > 1e-6f;
  return !(neg && pos);
}

// Whether the fan the renderer draws (first point to each pair of neighbours) covers p.
bool inside(const std::vector<Vec2>& fan, Vec2 p) {
  // Fewer than three points make no triangle, so an empty fill covers nothing.
  for (size_t i = 1; i + 1 < fan.size(); ++i) {
    if (inTriangle(fan[0], fan[i], fan[i + 1], p)) return true;
  }
  return false;
}

struct FillCase {
  FillDirection direction;
  float amount;
  bool clockwise;
  // The expected share of the unit square. For Radial360 at 0.125 it is the triangle of centre,
  // top middle and top-right corner: 0.5 * 0.5 / 2 = 0.125.
  float area;
  Vec2 in, out;  // a point that must be drawn and one that must not
};

TEST(FillGeometry, AreaAndCoverageFollowDirectionAndAmount) {
  const FillCase cases[] = {
      {FillDirection::Horizontal, 0.3f, true, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
      {FillDirection::Horizontal, 0.3f, false, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
      {FillDirection::Vertical, 0.25f, true, 0.25f, {0.5f, 0.9f}, {0.5f, 0.5f}},
      {FillDirection::Vertical, 0.25f, false, 0.25f, {0.5f, 0.1f}, {0.5f, 0.5f}},
      // Radial 360 from 12 o'clock: a quarter clockwise is the top-right quadrant.
      {FillDirection::Radial360, 0.25f, true, 0.25f, {0.75f, 0.25f}, {0.25f, 0.25f}},
      {FillDirection::Radial360, 0.25f, false, 0.25f, {0.25f, 0.25f}, {0.75f, 0.25f}},
      {FillDirection::Radial360, 0.125f, true, 0.125f, {0.6f, 0.1f}, {0.9f, 0.4f}},
      {FillDirection::Radial360, 0.75f, true, 0.75f, {0.25f, 0.75f}, {0.25f, 0.25f}},
      // Radial 180 about the bottom middle, starting on the left.
      {FillDirection::Radial180, 0.5f, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {FillDirection::Radial180, 0.5f, false, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
      // Radial 90 about the bottom-left corner: half of it is the triangle above the diagonal.
      {FillDirection::Radial90, 0.5f, true, 0.5f, {0.2f, 0.3f}, {0.8f, 0.9f}},
      {FillDirection::Radial90, 0.5f, false, 0.5f, {0.8f, 0.9f}, {0.2f, 0.3f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "direction " << static_cast<int>(c.direction) << " amount "
                                      << c.amount << " clockwise " << c.clockwise);
    const FillPolygon p = FillGeometry::build(c.direction, c.amount, c.clockwise);
    ASSERT_GE(p.points.size(), 3u);
    EXPECT_NEAR(FillGeometry::area(p.points), c.area, 1e-4f);
    EXPECT_TRUE(inside(p.points, c.in));
    EXPECT_FALSE(inside(p.points, c.out));
    // A vertex outside the unit square would put part of the fill outside the sprite.
    for (const Vec2& v : p.points) {
      EXPECT_GE(v.x, 0.f);
      EXPECT_LE(v.x, 1.f);
      EXPECT_GE(v.y, 0.f);
      EXPECT_LE(v.y, 1.f);
    }
  }
}

TEST(FillGeometry, RadialAreaGrowsMonotonicallyAndEndsFull) {
  for (FillDirection d : {FillDirection::Radial90, FillDirection::Radial180, FillDirection::Radial360}) {
    float last = 0;
    for (int i = 1; i <= 100; ++i) {
      const float a = FillGeometry::area(FillGeometry::build(d, static_cast<float>(i) / 100.f, true).points);
      // The small tolerance allows for rounding between two neighbouring steps.
      EXPECT_GE(a, last - 1e-5f) << "direction " << static_cast<int>(d) << " step " << i;
      last = a;
    }
    EXPECT_NEAR(last, 1.f, 1e-5f);
  }
}

TEST(FillGeometry, NothingOrEverything) {
  // Zero, negative and NaN amounts all give no points, so there is nothing to draw.
  EXPECT_TRUE(FillGeometry::build(FillDirection::Radial360, 0, true).points.empty());
  EXPECT_TRUE(FillGeometry::build(FillDirection::Horizontal, -1, true).points.empty());
  EXPECT_TRUE(FillGeometry::build(FillDirection::Radial360, std::nanf(""), true).points.empty());
  // An amount above 1 counts as full and is marked as a plain rectangle, even for a radial fill.
  const FillPolygon full = FillGeometry::build(FillDirection::Radial180, 5, false);
  EXPECT_TRUE(full.isRect);
  EXPECT_NEAR(FillGeometry::area(full.points), 1.f, 1e-6f);
}

TEST(ScreenMapping, FitsAndLetterboxes) {
  const ScreenMapping exact = ScreenMapping::fit(540, 960);
  EXPECT_FLOAT_EQ(exact.scale, 0.5f);
  EXPECT_FLOAT_EQ(exact.offsetX, 0);
  EXPECT_FLOAT_EQ(exact.offsetY, 0);

  // A wide window: height decides, bars left and right.
  const ScreenMapping wide = ScreenMapping::fit(1000, 960);
  // The smaller ratio wins: 1000 / 1080 is about 0.93 and 960 / 1920 is 0.5. The picture is then
  // 540 wide, leaving (1000 - 540) / 2 = 230 on each side.
  EXPECT_FLOAT_EQ(wide.scale, 0.5f);
  EXPECT_FLOAT_EQ(wide.offsetX, 230);
  EXPECT_FLOAT_EQ(wide.offsetY, 0);
  // The virtual screen spans x from 230 to 770, so 100 lies in the left bar and 500 inside.
  EXPECT_FALSE(wide.onVirtualScreen({100, 400}));
  EXPECT_TRUE(wide.onVirtualScreen({500, 400}));

  // A tall window: width decides, bars top and bottom.
  const ScreenMapping tall = ScreenMapping::fit(540, 1200);
  EXPECT_FLOAT_EQ(tall.scale, 0.5f);
  // The picture is 960 high, so (1200 - 960) / 2 = 120 remain above it.
  EXPECT_FLOAT_EQ(tall.offsetY, 120);

  for (const Vec2 p : {Vec2{0, 0}, Vec2{1080, 1920}, Vec2{333.5f, 1234.25f}}) {
    const Vec2 back = wide.toVirtual(wide.toScreen(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
  // A window minimised to nothing must not produce infinities.
  const ScreenMapping none = ScreenMapping::fit(0, 0);
  // The scale must stay above zero because mapping back to virtual coordinates has to undo it.
  EXPECT_GT(none.scale, 0.f);
}

TEST(SpriteDrawer, QuadPointsAndAlignment) {
  const Vec2 q[4] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
  EXPECT_TRUE(SpriteDrawer::axisAligned(q));
  // Halfway along both directions is the mean of opposite corners: (10 + 110) / 2 = 60 and (20 +
  // 70) / 2 = 45.
  const Vec2 mid = SpriteDrawer::pointAt(q, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(mid.x, 60);
  EXPECT_FLOAT_EQ(mid.y, 45);
  const Vec2 r[4] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
  EXPECT_FALSE(SpriteDrawer::axisAligned(r));
}

}  // namespace
}  // namespace qv::render
