#include "platform/render/BakedSprites.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <vector>

#include "platform/render/FillGeometry.h"
#include "platform/render/SurfaceResampler.h"

namespace qv::render {
namespace {

bool inTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
  const auto side = [](Vec2 u, Vec2 v, Vec2 q) {
    return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
  };
  const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

}  // namespace

BakedSprites::~BakedSprites() {
  for (auto& [key, entry] : cache_) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
  for (auto& [key, base] : bases_) SDL_FreeSurface(base.pixels);
}

SDL_Surface* BakedSprites::bakeFromBase(const BakeRequest& r) {
  if (!r.filled) return bake(r);
  BakeRequest unfilled = r;
  unfilled.filled = false;
  unfilled.fillDirection = ui::FillDirection::Radial360;
  unfilled.fillAmount = 1;
  unfilled.fillClockwise = true;
  auto [it, added] = bases_.try_emplace(keyOf(unfilled));
  Base& base = it->second;
  base.lastUsed = frame_;
  if (!base.pixels) {
    base.pixels = bake(unfilled);
    if (!base.pixels) {
      bases_.erase(it);
      return nullptr;
    }
    bytes_ += static_cast<size_t>(base.pixels->w) * static_cast<size_t>(base.pixels->h) * 4;
  }
  dropOtherFills(base, keyOf(r));
  // bake() masks the very pixels it resampled, so a copy of the unfilled bake masked the same
  // way is the same bake.
  SDL_Surface* out = SDL_DuplicateSurface(base.pixels);
  if (out) applyFillMask(out, r);
  return out;
}

size_t BakedSprites::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<uint64_t>{}(k.source);
  for (int v : {k.fx, k.fy, k.fw, k.fh, k.w, k.h, k.l, k.t, k.r, k.b, k.borderScale, k.fillAmount}) {
    h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(v));
  }
  h = h * 1000003u ^ k.flags;
  return h * 1000003u ^ k.tint;
}

BakedSprites::Key BakedSprites::keyOf(const BakeRequest& r) {
  Key k{};
  k.source = r.sourceId;
  k.fx = r.from.x;
  k.fy = r.from.y;
  k.fw = r.from.w;
  k.fh = r.from.h;
  k.w = r.width;
  k.h = r.height;
  if (r.sliced) {
    k.l = r.left;
    k.t = r.top;
    k.r = r.right;
    k.b = r.bottom;
    k.borderScale = static_cast<int>(std::lround(r.borderScale * 4096));
  }
  // A fill amount finer than 1/4096 changes no pixel of any sprite this app draws.
  if (r.filled) k.fillAmount = static_cast<int>(std::lround(std::clamp(r.fillAmount, 0.f, 1.f) * 4096));
  k.flags = (r.sliced ? 1u : 0u) | (r.filled ? 2u : 0u) | (r.fillClockwise ? 4u : 0u) | (r.flipX ? 8u : 0u) |
            (r.flipY ? 16u : 0u) | (static_cast<uint32_t>(r.fillDirection) << 8);
  k.tint = (static_cast<uint32_t>(r.tint.r) << 24) | (static_cast<uint32_t>(r.tint.g) << 16) |
           (static_cast<uint32_t>(r.tint.b) << 8) | r.tint.a;
  return k;
}

namespace {

// Four samples a pixel give the fill's edge a smooth line.
constexpr float kSamples[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
constexpr int kTile = 8;
// How far inside (or outside) an edge a block's corners must be for every sample between them
// to fall on the same side when the sides are computed in float: the rounding of side() is a
// few units of 1e-7 in the unit square.
constexpr float kMargin = 1e-4f;

struct Sampler {
  const std::vector<Vec2>& p;
  int w, h;
  bool flipX, flipY;
  Vec2 at(int x, int y, int sample) const {
    // The polygon lives in the sprite's own square; a mirrored bake looks it up mirrored.
    float u = (static_cast<float>(x) + kSamples[sample][0]) / static_cast<float>(w);
    float v = (static_cast<float>(y) + kSamples[sample][1]) / static_cast<float>(h);
    if (flipX) u = 1 - u;
    if (flipY) v = 1 - v;
    return {u, v};
  }
  int covered(int x, int y) const {
    int n = 0;
    for (int s = 0; s < 4; ++s) {
      const Vec2 q = at(x, y, s);
      for (size_t i = 1; i + 1 < p.size(); ++i) {
        if (inTriangle(p[0], p[i], p[i + 1], q)) {
          ++n;
          break;
        }
      }
    }
    return n;
  }
};

float side(Vec2 u, Vec2 v, Vec2 q) { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); }

// Every sample of the block lies in the box of its corner samples (the sample coordinates are
// monotonic in x and y). Inside: all corners well within one triangle (the triangle is convex,
// the sides affine). Outside: for every triangle, all corners well beyond one of its edges.
enum class Block { Mixed, Inside, Outside };
Block classify(const Sampler& s, int x0, int y0, int x1, int y1) {
  const Vec2 a = s.at(x0, y0, 0), b = s.at(x1 - 1, y1 - 1, 3);
  const Vec2 corners[4] = {{a.x, a.y}, {b.x, a.y}, {a.x, b.y}, {b.x, b.y}};
  const auto& p = s.p;
  bool outsideAll = true;
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    const Vec2 t[3] = {p[0], p[i], p[i + 1]};
    // The triangle's orientation decides which sign is inside; degenerate ones decide nothing.
    const float orient = side(t[0], t[1], t[2]);
    if (orient == 0) {
      outsideAll = false;
      continue;
    }
    const float sign = orient > 0 ? 1.f : -1.f;
    bool inside = true, beyondAnEdge = false;
    for (int e = 0; e < 3; ++e) {
      float lo = HUGE_VALF, hi = -HUGE_VALF;
      for (const Vec2& c : corners) {
        const float d = sign * side(t[e], t[(e + 1) % 3], c);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
      }
      if (!(lo > kMargin)) inside = false;
      if (hi < -kMargin) beyondAnEdge = true;
    }
    if (inside) return Block::Inside;
    if (!beyondAnEdge) outsideAll = false;
  }
  return outsideAll ? Block::Outside : Block::Mixed;
}

void maskPixels(SDL_Surface* surface, const Sampler& s, int x0, int y0, int x1, int y1, Block block) {
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                            static_cast<ptrdiff_t>(y) * surface->pitch);
    for (int x = x0; x < x1; ++x) {
      if ((row[x] >> 24) == 0) continue;
      const int covered = block == Block::Outside ? 0 : s.covered(x, y);
      if (covered == 4) continue;
      const uint32_t a = ((row[x] >> 24) * static_cast<uint32_t>(covered) + 2) / 4;
      row[x] = (a << 24) | (row[x] & 0xFFFFFF);
    }
  }
}

}  // namespace

void BakedSprites::applyFillMask(SDL_Surface* surface, const BakeRequest& r, bool tiled) {
  const FillPolygon polygon = FillGeometry::build(r.fillDirection, r.fillAmount, r.fillClockwise);
  if (polygon.isRect && polygon.points.size() == 4 && FillGeometry::area(polygon.points) >= 1) return;
  const Sampler sampler{polygon.points, surface->w, surface->h, r.flipX, r.flipY};
  if (!tiled) {
    maskPixels(surface, sampler, 0, 0, surface->w, surface->h, Block::Mixed);
    return;
  }
  for (int y0 = 0; y0 < surface->h; y0 += kTile) {
    const int y1 = std::min(surface->h, y0 + kTile);
    for (int x0 = 0; x0 < surface->w; x0 += kTile) {
      const int x1 = std::min(surface->w, x0 + kTile);
      const Block block = classify(sampler, x0, y0, x1, y1);
      if (block != Block::Inside) maskPixels(surface, sampler, x0, y0, x1, y1, block);
    }
  }
}

SDL_Surface* BakedSprites::bake(const BakeRequest& r) {
  if (!r.source || r.width <= 0 || r.height <= 0 || r.width > kMaxSide || r.height > kMaxSide) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, r.width, r.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  const SurfaceResampler::Tint tint{r.tint.r / 255.f, r.tint.g / 255.f, r.tint.b / 255.f, r.tint.a / 255.f};
  if (!r.sliced) {
    SurfaceResampler::resample(r.source, r.from, out, {0, 0, r.width, r.height}, tint, r.flipX, r.flipY);
  } else {
    // Borders keep their size (shrunk together when the bake is smaller than both), the
    // edges and the middle stretch. Mirroring is applied per patch and to the patch layout.
    float l = static_cast<float>(r.left) * r.borderScale, rr = static_cast<float>(r.right) * r.borderScale;
    float t = static_cast<float>(r.top) * r.borderScale, b = static_cast<float>(r.bottom) * r.borderScale;
    const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    if (l + rr > w) {
      const float k = w / (l + rr);
      l *= k;
      rr *= k;
    }
    if (t + b > h) {
      const float k = h / (t + b);
      t *= k;
      b *= k;
    }
    const int dx[4] = {0, static_cast<int>(std::lround(l)), r.width - static_cast<int>(std::lround(rr)),
                       r.width};
    const int dy[4] = {0, static_cast<int>(std::lround(t)), r.height - static_cast<int>(std::lround(b)),
                       r.height};
    const int sx[4] = {r.from.x, r.from.x + r.left, r.from.x + r.from.w - r.right, r.from.x + r.from.w};
    const int sy[4] = {r.from.y, r.from.y + r.top, r.from.y + r.from.h - r.bottom, r.from.y + r.from.h};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        const SDL_Rect from{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
        SDL_Rect to{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
        if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) continue;
        if (r.flipX) to.x = r.width - to.x - to.w;
        if (r.flipY) to.y = r.height - to.y - to.h;
        SurfaceResampler::resample(r.source, from, out, to, tint, r.flipX, r.flipY);
      }
    }
  }
  if (r.filled) applyFillMask(out, r);
  return out;
}

void BakedSprites::drop(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
  bytes_ -= it->second.bytes;
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  cache_.erase(it);
}

void BakedSprites::dropOtherFills(Base& base, const Key& keep) {
  bool listed = false;
  for (size_t i = 0; i < base.fills.size();) {
    const Key& k = base.fills[i];
    if (k == keep) {
      listed = true;
      ++i;
      continue;
    }
    auto it = cache_.find(k);
    // Two sprites of the same size and tint at different amounts are both drawn every frame,
    // in either order: an amount drawn in this frame or the one before stays.
    if (it != cache_.end() && it->second.lastUsed + 1 >= frame_) {
      ++i;
      continue;
    }
    if (it != cache_.end()) drop(it);
    base.fills[i] = base.fills.back();
    base.fills.pop_back();
  }
  if (!listed) base.fills.push_back(keep);
}

void BakedSprites::setScreenSize(int width, int height) {
  const size_t layer = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
  budget_ = std::max(kMinBudget, kScreensKept * layer);
}

BakedSprites::Entry* BakedSprites::entryFor(const BakeRequest& r) {
  auto [it, added] = cache_.try_emplace(keyOf(r));
  it->second.lastUsed = frame_;
  return &it->second;
}

SDL_Texture* BakedSprites::get(const BakeRequest& r) {
  if (!r.source || r.width <= 0 || r.height <= 0 || r.width > kMaxSide || r.height > kMaxSide) return nullptr;
  Entry* entry = entryFor(r);
  if (entry->texture) return entry->texture;
  SDL_Surface* pixels = bakeFromBase(r);
  if (!pixels) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
  SDL_FreeSurface(pixels);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  entry->texture = texture;
  const size_t bytes = static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 4;
  entry->bytes += bytes;
  bytes_ += bytes;
  return texture;
}

const SpanSprite* BakedSprites::spans(const BakeRequest& r) {
  if (!r.source || r.width <= 0 || r.height <= 0 || r.width > kMaxSide || r.height > kMaxSide) return nullptr;
  Entry* entry = entryFor(r);
  if (entry->spans) return entry->spans.get();
  SDL_Surface* pixels = bakeFromBase(r);
  if (!pixels) return nullptr;
  entry->spans = std::make_unique<SpanSprite>(pixels);
  SDL_FreeSurface(pixels);
  entry->bytes += entry->spans->bytes();
  bytes_ += entry->spans->bytes();
  return entry->spans.get();
}

void BakedSprites::endFrame() {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    auto next = std::next(it);
    if (frame_ - it->second.lastUsed > kKeepFrames) drop(it);
    it = next;
  }
  for (auto it = bases_.begin(); it != bases_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      bytes_ -= static_cast<size_t>(it->second.pixels->w) * static_cast<size_t>(it->second.pixels->h) * 4;
      SDL_FreeSurface(it->second.pixels);
      it = bases_.erase(it);
    } else {
      ++it;
    }
  }
  if (bytes_ > budget_) evictOverBudget();
}

void BakedSprites::evictOverBudget() {
  // Rare (the screen changed a lot within kKeepFrames), so sorting here is cheaper than
  // keeping an LRU order on every draw. What the frame just ended drew stays: dropping it
  // would only bake it again in the next frame.
  struct Candidate {
    uint64_t lastUsed;
    bool base;
    Key key;
  };
  std::vector<Candidate> old;
  for (const auto& [key, entry] : cache_) {
    if (entry.lastUsed + 1 < frame_) old.push_back({entry.lastUsed, false, key});
  }
  for (const auto& [key, base] : bases_) {
    if (base.lastUsed + 1 < frame_) old.push_back({base.lastUsed, true, key});
  }
  std::sort(old.begin(), old.end(), [](const Candidate& a, const Candidate& b) { return a.lastUsed < b.lastUsed; });
  for (const Candidate& c : old) {
    if (bytes_ <= budget_) break;
    if (!c.base) {
      drop(cache_.find(c.key));
      continue;
    }
    auto it = bases_.find(c.key);
    bytes_ -= static_cast<size_t>(it->second.pixels->w) * static_cast<size_t>(it->second.pixels->h) * 4;
    SDL_FreeSurface(it->second.pixels);
    bases_.erase(it);
  }
}

}  // namespace qv::render
