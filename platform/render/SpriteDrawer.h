// Draws quads onto an SDL_Renderer: textured (a rectangle of a texture onto four screen
// corners), solid, sliced nine ways and filled. Axis-aligned quads go through SDL's copy calls,
// which the software renderer blits quickly; rotated quads and fills go through
// SDL_RenderGeometry. Quad corners are screen pixels: top-left, top-right, bottom-right,
// bottom-left; a mirrored quad draws its texture mirrored. Main thread.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/AtlasIndex.h"
#include "platform/ui/DrawItem.h"

namespace qv::render {

class SpriteDrawer {
 public:
  explicit SpriteDrawer(SDL_Renderer* renderer) : renderer_(renderer) {}

  static SDL_Color toSdl(Color c);

  void texturedQuad(SDL_Texture* texture, const SDL_Rect& source, const Vec2 quad[4], SDL_Color color);
  void solidQuad(const Vec2 quad[4], SDL_Color color);
  // Nine-slice: the borders keep their size (`borderScale` screen pixels per atlas pixel,
  // shrunk when the quad is smaller than the two borders together); edges and centre stretch.
  void sliced(SDL_Texture* texture, const AtlasSprite& sprite, const Vec2 quad[4], float borderScale,
              SDL_Color color);
  // The part of the sprite a fill amount shows, as one triangle fan.
  void filled(SDL_Texture* texture, const SDL_Rect& source, const Vec2 quad[4], ui::FillDirection direction,
              float amount, bool clockwise, SDL_Color color);

  // The point at unit-square coordinates (u, v) of a quad (bilinear, exact for parallelograms).
  static Vec2 pointAt(const Vec2 quad[4], float u, float v);
  static bool axisAligned(const Vec2 quad[4]);

 private:
  SDL_Renderer* renderer_;
  std::vector<SDL_Vertex> vertices_;  // reused between calls
  std::vector<int> indices_;
};

}  // namespace qv::render
