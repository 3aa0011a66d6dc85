#include "platform/render/BakedSprites.h"

#include <algorithm>
#include <cmath>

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

void BakedSprites::applyFillMask(SDL_Surface* s, const BakeRequest& r) {
  const FillPolygon polygon = FillGeometry::build(r.fillDirection, r.fillAmount, r.fillClockwise);
  if (polygon.isRect && polygon.points.size() == 4 && FillGeometry::area(polygon.points) >= 1) return;
  const auto& p = polygon.points;
  // Four samples a pixel give the fill's edge a smooth line.
  static constexpr float kSamples[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
  for (int y = 0; y < s->h; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      int covered = 0;
      for (const auto& sample : kSamples) {
        // The polygon lives in the sprite's own square; a mirrored bake looks it up mirrored.
        float u = (static_cast<float>(x) + sample[0]) / static_cast<float>(s->w);
        float v = (static_cast<float>(y) + sample[1]) / static_cast<float>(s->h);
        if (r.flipX) u = 1 - u;
        if (r.flipY) v = 1 - v;
        for (size_t i = 1; i + 1 < p.size(); ++i) {
          if (inTriangle(p[0], p[i], p[i + 1], {u, v})) {
            ++covered;
            break;
          }
        }
      }
      if (covered == 4) continue;
      const uint32_t a = ((row[x] >> 24) * static_cast<uint32_t>(covered) + 2) / 4;
      row[x] = (a << 24) | (row[x] & 0xFFFFFF);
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

BakedSprites::Entry* BakedSprites::entryFor(const BakeRequest& r) {
  auto [it, added] = cache_.try_emplace(keyOf(r));
  it->second.lastUsed = frame_;
  return &it->second;
}

SDL_Texture* BakedSprites::get(const BakeRequest& r) {
  if (!r.source || r.width <= 0 || r.height <= 0 || r.width > kMaxSide || r.height > kMaxSide) return nullptr;
  Entry* entry = entryFor(r);
  if (entry->texture) return entry->texture;
  SDL_Surface* pixels = bake(r);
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
  SDL_Surface* pixels = bake(r);
  if (!pixels) return nullptr;
  entry->spans = std::make_unique<SpanSprite>(pixels);
  SDL_FreeSurface(pixels);
  entry->bytes += entry->spans->bytes();
  bytes_ += entry->spans->bytes();
  return entry->spans.get();
}

void BakedSprites::endFrame() {
  ++frame_;
  // Over the memory budget, everything not drawn in the frame just ended goes at once; that
  // is rare (a screen of animated sizes) and cheaper than keeping an exact LRU order.
  const uint64_t keep = bytes_ > kMaxBytes ? 1 : kKeepFrames;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > keep) {
      bytes_ -= it->second.bytes;
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace qv::render
