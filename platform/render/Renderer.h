// Draws the interface kit's draw list (platform/ui/DrawItem.h) onto an SDL_Renderer: the
// virtual screen (1080 x 1920 unless the caller sets the interface root's size) scaled to the
// output and letterboxed where their shapes differ, sprites from the atlases
// (simple, sliced, filled), labels through SDL_ttf, image textures, plain rectangles, tint and
// alpha, clip rectangles. Missing resources never stop drawing: a missing sprite is a magenta
// box (logged once per name), a missing atlas draws its sprites as plain rectangles (logged
// once), a missing font falls back to the default family.
//
// On SDL's software renderer, axis-aligned items are drawn from pre-scaled, pre-tinted bakes
// (see BakedSprites); on an accelerated renderer the GPU scales and tints directly. Where the
// software renderer's target is a surface the renderer can reach (an OffscreenTarget or the
// window's own surface) and of a 32-bit RGB layout, the bakes are drawn by the span blitter
// straight onto it instead of SDL's generic alpha blit (see SpanBlitter); SDL's queue is
// flushed first, so both keep their order.
//
// The renderer does not own the SDL_Renderer; Window and OffscreenTarget provide one. It also
// owns the SDL_ttf-backed TextMeasurer the interface kit should lay labels out with.
// Main thread.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/render/AtlasTextures.h"
#include "platform/render/BakedSprites.h"
#include "platform/render/DamageTracker.h"
#include "platform/render/FontCache.h"
#include "platform/render/ScreenMapping.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TtfTextMeasurer.h"
#include "platform/ui/DrawItem.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace qv::render {

struct FrameStats {
  int items = 0;
  int sprites = 0, labels = 0, textures = 0, rects = 0;
  int missing = 0;  // items drawn as a stand-in (magenta box or plain rectangle)
  int skipped = 0;  // items with corners that are not finite or absurdly far away
};

class Renderer {
 public:
  static constexpr Color kMissingColor{1, 0, 1, 1};

  Renderer(SDL_Renderer* renderer, std::filesystem::path assetsDir);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // One whole frame: beginFrame, drawItems, endFrame. The caller presents (or saves) after.
  void render(const std::vector<ui::DrawItem>& items);

  // What renderChanges did: nothing (the picture already shows these items, so there is
  // nothing to present either), a redraw of the damaged areas, or a whole frame.
  enum class FrameUpdate { Unchanged, Partial, Full };
  // The next frame drawn over the last one renderChanges drew: only the areas whose items were
  // added, removed or changed are cleared and redrawn (every item that reaches into them,
  // clipped to them), pixel for pixel what a whole frame would give. A partial redraw needs a
  // target that keeps its pixels (see keepsPicture); drawing onto an accelerated renderer's
  // window that swaps its buffers gets whole frames, or none while nothing changed. Anything that draws over the
  // picture in between (an overlay, a render()) must be followed by invalidatePicture() unless
  // it is drawn again every frame.
  FrameUpdate renderChanges(const std::vector<ui::DrawItem>& items);
  void invalidatePicture() { damage_.invalidate(); }
  // Whether what is drawn stays for the next frame, so renderChanges may draw only the changes:
  // on the software renderer, into a target texture, or where the owner of the output says so
  // (a window whose back buffer is never swapped, see WindowCanvas).
  bool keepsPicture() const;
  void setPictureKept(bool kept) { pictureKept_ = kept; }
  // The output pixels drawing `item` can touch (within a pixel), clipped to its clip and the
  // virtual screen; empty when it draws nothing. Uses the current mapping.
  PixelRect itemBounds(const ui::DrawItem& item);
  // The areas the last partial frame redrew.
  const std::vector<PixelRect>& lastDamage() const { return lastDamage_; }

  // Fits the mapping to the output size, clears the bars and fills the virtual screen with the
  // background colour.
  void beginFrame();
  void drawItems(const std::vector<ui::DrawItem>& items);
  void drawItem(const ui::DrawItem& item);
  // Lifts the clip (so an overlay can draw anywhere) and ages the label cache.
  void endFrame();

  // The virtual-screen size to lay out on (1080 x 1920 unless a scene wants another).
  void setVirtualSize(float width, float height);
  const ScreenMapping& mapping() const { return mapping_; }
  void setBackground(Color c) { background_ = c; }
  void setBarColor(Color c) { bars_ = c; }
  const FrameStats& lastFrame() const { return stats_; }
  // Baking is on by default for the software renderer only; tests switch it to compare.
  void setBaking(bool on) { baking_ = on; }
  bool baking() const { return baking_; }
  // The span blitter draws the bakes where it can (on by default); off, SDL's blit draws them.
  void setSpanBlitting(bool on) { spanBlitting_ = on; }
  bool spanBlitting() const { return spanBlitting_; }
  // The surface the span blitter draws on in the current frame; null when SDL draws the bakes.
  SDL_Surface* spanTarget() const { return spanTarget_; }

  ui::TextMeasurer& textMeasurer() { return measurer_; }
  FontCache& fonts() { return fonts_; }
  AtlasTextures& atlases() { return atlases_; }
  TextureCache& textures() { return textures_; }
  TextRenderer& text() { return text_; }
  SDL_Renderer* sdl() const { return renderer_; }

 private:
  void applyClip(const ui::ClipRect& clip);
  void drawSprite(const ui::DrawItem& item, const Vec2 quad[4]);
  void drawTexture(const ui::DrawItem& item, const Vec2 quad[4]);
  void drawLabel(const ui::DrawItem& item, const Vec2 quad[4]);
  // Where a label's rendered text lands inside its quad.
  void textQuad(const ui::DrawItem& item, const Vec2 quad[4], const LabelTexture& label, Vec2 out[4]) const;
  // beginFrame without clearing: mapping, span target, statistics, clip.
  void startFrame();
  // The frame's settings the damage tracker compares.
  FrameSettings frameSettings();
  // Bars and background over one area (what beginFrame does to the whole target).
  void clearArea(const PixelRect& area);
  // Screen pixels of an item's clip (and the virtual screen), as applyClip sets them.
  SDL_Rect clipRectFor(const ui::ClipRect& clip) const;
  void drawMissing(const ui::DrawItem& item, const Vec2 quad[4]);
  void updateMapping();
  SDL_Surface* findSpanTarget() const;
  // Draws a bake of `request` onto an axis-aligned quad; false when the quad is rotated or
  // the bake cannot be made, so the caller draws it the general way.
  bool drawBaked(BakeRequest request, const Vec2 quad[4]);
  // A whole surface (an image or a rendered label) baked onto a quad; false when it cannot be
  // baked there and the caller draws its texture through SDL instead.
  bool drawWhole(uint64_t id, SDL_Surface* surface, int width, int height, Color color, const Vec2 quad[4]);

  SDL_Renderer* renderer_;
  FontCache fonts_;
  TtfTextMeasurer measurer_;
  TextRenderer text_;
  AtlasTextures atlases_;
  TextureCache textures_;
  SpriteDrawer drawer_;
  BakedSprites baked_;
  bool baking_ = false;
  bool spanBlitting_ = true;
  bool pictureKept_ = false;
  SDL_Surface* spanTarget_ = nullptr;
  bool spanReported_ = false;  // which of the two draws the bakes is logged once
  SDL_Surface* whitePixel_ = nullptr;  // source of baked translucent rectangles
  uint64_t whiteId_ = 0;

  float virtualWidth_ = ScreenMapping::kVirtualWidth;
  float virtualHeight_ = ScreenMapping::kVirtualHeight;
  ScreenMapping mapping_;
  Color background_ = Color::hex(0x101218);
  Color bars_ = Color::black();
  FrameStats stats_;
  SDL_Rect clip_{0, 0, 0, 0};
  bool clipValid_ = false;
  std::set<std::string> reportedMissing_;
  DamageTracker damage_;
  std::vector<PixelRect> lastDamage_;
  PixelRect damageClip_;
  bool damageClipOn_ = false;
};

}  // namespace qv::render
