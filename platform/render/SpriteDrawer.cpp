/*
 * Turns quads given as four corners into SDL render calls. sliced cuts its quad into up to nine
 * parts with pointAt and sends each through texturedQuad, which chooses between a rectangle copy
 * and two triangles by asking axisAligned. filled builds its own triangle fan from a polygon in
 * unit coordinates, and solidQuad makes the same choice as texturedQuad without a texture. The
 * calls leave colour modulation on the texture, and blend mode and draw colour on the renderer, so
 * each path sets the state it depends on before drawing.
 */
#include "platform/render/SpriteDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FillGeometry.h"

namespace qv::render {
namespace {

// In screen pixels: corners this close count as level, so rounding in the corner arithmetic does
// not push an upright quad onto the triangle path.
constexpr float kAlignTolerance = 0.01f;

Uint8 channel(float v) {
  if (!(v > 0)) return 0;  // also NaN
  return static_cast<Uint8>(std::lround(std::min(v, 1.f) * 255.f));
}

}  // namespace

SDL_Color SpriteDrawer::toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// Walks u along the top and the bottom edge, then v between the two points found. The bottom edge
// runs from q[3] to q[2] because the corners go round the quad.
Vec2 SpriteDrawer::pointAt(const Vec2 q[4], float u, float v) {
  const Vec2 top = q[0] + (q[1] - q[0]) * u;
  const Vec2 bottom = q[3] + (q[2] - q[3]) * u;
  return top + (bottom - top) * v;
}

// Compares edges and not their direction, so mirrored quads and half turns pass. A quarter turn
// fails, since its top edge is vertical on screen.
bool SpriteDrawer::axisAligned(const Vec2 q[4]) {
  return std::fabs(q[0].y - q[1].y) < kAlignTolerance && std::fabs(q[3].y - q[2].y) < kAlignTolerance &&
         std::fabs(q[0].x - q[3].x) < kAlignTolerance && std::fabs(q[1].x - q[2].x) < kAlignTolerance;
}

void SpriteDrawer::texturedQuad(SDL_Texture* texture, const SDL_Rect& src, const Vec2 q[4], SDL_Color color) {
  if (color.a == 0 || src.w <= 0 || src.h <= 0) return;
  if (axisAligned(q)) {
    // Mirrored quads have their corners in reverse order; min and max give SDL a rectangle of
    // positive size, and the mirroring is recovered as flip flags below.
    const float x0 = std::min(q[0].x, q[1].x), x1 = std::max(q[0].x, q[1].x);
    const float y0 = std::min(q[0].y, q[3].y), y1 = std::max(q[0].y, q[3].y);
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    int flip = SDL_FLIP_NONE;
    if (q[1].x < q[0].x) flip |= SDL_FLIP_HORIZONTAL;
    if (q[3].y < q[0].y) flip |= SDL_FLIP_VERTICAL;
    // The plain copy is the software renderer's fast path; the flipping copy goes through its
    // rotation code, so it is kept for mirrored quads only.
    if (flip == SDL_FLIP_NONE) {
      SDL_RenderCopyF(renderer_, texture, &src, &dst);
    } else {
      SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    return;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  if (tw <= 0 || th <= 0) return;
  // SDL_RenderGeometry takes texture coordinates as fractions of the whole texture: a source at x
  // = 64, 32 wide, in a texture 256 wide runs from 0.25 to 0.375.
  const float u0 = static_cast<float>(src.x) / static_cast<float>(tw);
  const float v0 = static_cast<float>(src.y) / static_cast<float>(th);
  const float u1 = static_cast<float>(src.x + src.w) / static_cast<float>(tw);
  const float v1 = static_cast<float>(src.y + src.h) / static_cast<float>(th);
  // The tint travels in the vertices on this path, so modulation left by an earlier copy is set
  // back to neutral.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  const SDL_Vertex v[4] = {{{q[0].x, q[0].y}, color, {u0, v0}},
                           {{q[1].x, q[1].y}, color, {u1, v0}},
                           {{q[2].x, q[2].y}, color, {u1, v1}},
                           {{q[3].x, q[3].y}, color, {u0, v1}}};
  // Two triangles that share the diagonal from corner 0 to corner 2.
  static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, texture, v, 4, kQuadIndices, 6);
}

void SpriteDrawer::solidQuad(const Vec2 q[4], SDL_Color color) {
  if (color.a == 0) return;
  // Both branches below draw without a texture and so take the renderer's blend mode; without
  // blending, the alpha in color would not let the background through.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (axisAligned(q)) {
    const float x0 = std::min(q[0].x, q[1].x), x1 = std::max(q[0].x, q[1].x);
    const float y0 = std::min(q[0].y, q[3].y), y1 = std::max(q[0].y, q[3].y);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    const SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRectF(renderer_, &r);
    return;
  }
  const SDL_Vertex v[4] = {{{q[0].x, q[0].y}, color, {0, 0}},
                           {{q[1].x, q[1].y}, color, {0, 0}},
                           {{q[2].x, q[2].y}, color, {0, 0}},
                           {{q[3].x, q[3].y}, color, {0, 0}}};
  static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, kQuadIndices, 6);
}

void SpriteDrawer::sliced(SDL_Texture* texture, const AtlasSprite& s, const Vec2 q[4], float borderScale,
                          SDL_Color color) {
  // Measured along the quad's own edges, so the borders keep their thickness when the quad is
  // rotated.
  const float width = (q[1] - q[0]).length(), height = (q[3] - q[0]).length();
  if (width <= 0 || height <= 0) return;
  float l = static_cast<float>(s.left) * borderScale, r = static_cast<float>(s.right) * borderScale;
  float t = static_cast<float>(s.top) * borderScale, b = static_cast<float>(s.bottom) * borderScale;
  // A quad narrower than its two borders shrinks them in proportion rather than overlapping.
  if (l + r > width) {
    // With a width of 30 and borders of 20 each, k is 0.75 and both become 15; the middle column
    // is then empty and is skipped in the loop.
    const float k = width / (l + r);
    l *= k;
    r *= k;
  }
  if (t + b > height) {
    const float k = height / (t + b);
    t *= k;
    b *= k;
  }
  // The cuts in the quad are fractions of its size, while the cuts in the atlas are whole pixels
  // that ignore borderScale. Column col of one always pairs with column col of the other.
  const float us[4] = {0, l / width, 1 - r / width, 1};
  const float vs[4] = {0, t / height, 1 - b / height, 1};
  const int sx[4] = {s.x, s.x + s.left, s.x + s.w - s.right, s.x + s.w};
  const int sy[4] = {s.y, s.y + s.top, s.y + s.h - s.bottom, s.y + s.h};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (us[col + 1] - us[col] <= 0 || vs[row + 1] - vs[row] <= 0) continue;
      const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      if (src.w <= 0 || src.h <= 0) continue;
      const Vec2 part[4] = {pointAt(q, us[col], vs[row]), pointAt(q, us[col + 1], vs[row]),
                            pointAt(q, us[col + 1], vs[row + 1]), pointAt(q, us[col], vs[row + 1])};
      // Each part keeps the corner order of the whole quad, so a mirrored quad gets both its parts
      // and their contents mirrored.
      texturedQuad(texture, src, part, color);
    }
  }
}

void SpriteDrawer::filled(SDL_Texture* texture, const SDL_Rect& src, const Vec2 q[4],
                          ui::FillDirection direction, float amount, bool clockwise, SDL_Color color) {
  if (color.a == 0) return;
  // The polygon lies in the unit square of the sprite. Each point serves twice, as a position
  // through pointAt and as a place in the source rectangle, so the picture stays put while the
  // fill amount changes.
  const FillPolygon polygon = FillGeometry::build(direction, amount, clockwise);
  if (polygon.points.size() < 3) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  if (tw <= 0 || th <= 0) return;
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  vertices_.clear();
  indices_.clear();
  for (const Vec2& p : polygon.points) {
    const Vec2 pos = pointAt(q, p.x, p.y);
    const float u = (static_cast<float>(src.x) + p.x * static_cast<float>(src.w)) / static_cast<float>(tw);
    const float v = (static_cast<float>(src.y) + p.y * static_cast<float>(src.h)) / static_cast<float>(th);
    vertices_.push_back({{pos.x, pos.y}, color, {u, v}});
  }
  // Every triangle starts at point 0, so the order of the polygon's points matters: five points
  // give (0,1,2), (0,2,3) and (0,3,4).
  for (int i = 1; i + 1 < static_cast<int>(vertices_.size()); ++i) {
    indices_.insert(indices_.end(), {0, i, i + 1});
  }
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace qv::render
