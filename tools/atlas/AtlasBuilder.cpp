/*
 * Turns a manifest into one sheet and its coordinate table. Sprite images, their sizes and the
 * packed rectangles are matched to the manifest's sprites by index, so these lists must keep one
 * order. Colour is bled inside each separate image before it is copied, so neighbours on the sheet
 * cannot mix in; edges are extruded after the copy, because they are written into the sheet's
 * padding. Intermediate drawings go to the work folder, and a failed step stops the build with its
 * reason in the error text.
 */
#include "tools/atlas/AtlasBuilder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "tools/atlas/AtlasPacker.h"

namespace qv::atlas {
namespace {

constexpr int kAtlasWidth = 2048;

// Steps in bytes because the pitch can be larger than 4 * width. Valid only for 32-bit surfaces,
// which is why sprites are converted before use.
uint32_t* row(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream b;
  b << in.rdbuf();
  return b.str();
}

}  // namespace

SDL_Surface* AtlasBuilder::rasterizeSprite(const AtlasManifest& manifest, const SpriteSource& sprite,
                                           std::string& error) {
  std::filesystem::path svg = manifest.folder / sprite.svg;
  if (!std::filesystem::is_regular_file(svg)) {
    error = "sprite \"" + sprite.name + "\": no file " + svg.string();
    return nullptr;
  }
  // Colour variants are the same drawing with a few words replaced.
  if (!sprite.replace.empty()) {
    std::string text = readFile(svg);
    for (const auto& [from, to] : sprite.replace) {
      // The search resumes after the inserted text. Otherwise replacing "red" with "darkred" would
      // find its own output and never end. Each pair works on the result of the pairs before it.
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
      }
    }
    // Hashing gives a flat file name even when the atlas or sprite name contains slashes. From
    // here svg points at the variant, and the source drawing stays unchanged.
    svg = workDir_ /
          ("variant-" + std::to_string(std::hash<std::string>{}(manifest.atlas + sprite.name)) + ".svg");
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // rasterizer opens it.
    std::ofstream(svg, std::ios::binary) << text;
  }
  const auto png =
      workDir_ /
      ("sprite-" + std::to_string(std::hash<std::string>{}(manifest.atlas + sprite.name)) + ".png");
  if (!rasterizer_.rasterize(svg, sprite.width, sprite.height, png, error)) return nullptr;
  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  if (!loaded) {
    error = "sprite \"" + sprite.name + "\": cannot read " + png.string() + ": " + IMG_GetError();
    return nullptr;
  }
  // Puts alpha in the top byte and blue in the lowest, the layout that the shifts in bleed rely
  // on, whatever format the PNG was loaded in.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  // Borders were checked against the manifest size, so an image of another size would make them
  // wrong.
  if (rgba && (rgba->w != sprite.width || rgba->h != sprite.height)) {
    error = "sprite \"" + sprite.name + "\": rasterised at the wrong size";
    SDL_FreeSurface(rgba);
    return nullptr;
  }
  return rgba;
}

// Each pass reads the surface and writes to a separate buffer, so colour spreads exactly one pixel
// per pass in all directions. Writing in place would let it run right and down across the image
// within a single pass.
void AtlasBuilder::bleed(SDL_Surface* s, int passes) {
  std::vector<uint32_t> next;
  for (int pass = 0; pass < passes; ++pass) {
    next.assign(static_cast<size_t>(s->w) * static_cast<size_t>(s->h), 0);
    bool changed = false;
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) {
        const uint32_t p = row(s, y)[x];
        next[static_cast<size_t>(y) * static_cast<size_t>(s->w) + static_cast<size_t>(x)] = p;
        if ((p >> 24) != 0 || (p & 0xFFFFFF) != 0) continue;  // visible, or already bled
        unsigned r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= s->w || ny >= s->h) continue;
            const uint32_t q = row(s, ny)[nx];
            if ((q >> 24) == 0 && (q & 0xFFFFFF) == 0) continue;
            // Neighbours count equally whatever their alpha: one 0xFF0000 and one 0x0000FF average
            // to 0x7F007F.
            r += (q >> 16) & 0xFF;
            g += (q >> 8) & 0xFF;
            b += q & 0xFF;
            ++n;
          }
        }
        if (n == 0) continue;
        // Alpha stays 0: only the colour that filtering will blend towards changes. A bled
        // black pixel is stored as 0x000001 so later passes see it as filled.
        uint32_t c = ((r / n) << 16) | ((g / n) << 8) | (b / n);
        if (c == 0) c = 1;
        next[static_cast<size_t>(y) * static_cast<size_t>(s->w) + static_cast<size_t>(x)] = c;
        changed = true;
      }
    }
    for (int y = 0; y < s->h; ++y) {
      std::copy_n(next.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w), s->w, row(s, y));
    }
    if (!changed) break;
  }
}

// Clamping finds the nearest pixel of the rectangle. With x = 10, w = 4 and padding = 2, columns 8
// and 9 copy column 10, and columns 14 and 15 copy column 13; the corner areas repeat the corner
// pixel. Anything already within the padding is overwritten.
void AtlasBuilder::extrude(SDL_Surface* s, int x, int y, int w, int h, int padding) {
  for (int yy = y - padding; yy < y + h + padding; ++yy) {
    if (yy < 0 || yy >= s->h) continue;
    const int sy = std::clamp(yy, y, y + h - 1);
    for (int xx = x - padding; xx < x + w + padding; ++xx) {
      if (xx < 0 || xx >= s->w) continue;
      if (yy >= y && yy < y + h && xx >= x && xx < x + w) continue;
      const int sx = std::clamp(xx, x, x + w - 1);
      row(s, yy)[xx] = row(s, sy)[sx];
    }
  }
}

bool AtlasBuilder::build(const AtlasManifest& manifest, const std::filesystem::path& outDir,
                         std::string& error) {
  std::vector<SDL_Surface*> images;
  std::vector<AtlasPacker::Size> sizes;
  // The surfaces are plain owning pointers, so the returns before the normal release below must
  // call this.
  const auto freeAll = [&] {
    for (SDL_Surface* s : images) SDL_FreeSurface(s);
  };
  for (const auto& sprite : manifest.sprites) {
    SDL_Surface* image = rasterizeSprite(manifest, sprite, error);
    if (!image) {
      freeAll();
      return false;
    }
    images.push_back(image);
    sizes.push_back({image->w, image->h});
  }
  const PackResult packed = AtlasPacker::pack(sizes, kAtlasWidth, kPadding);
  if (!packed.ok) {
    error = "a sprite is wider than the atlas";
    freeAll();
    return false;
  }
  SDL_Surface* atlas =
      SDL_CreateRGBSurfaceWithFormat(0, packed.width, packed.height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(atlas, nullptr, 0);
  nlohmann::json table = nlohmann::json::object();
  for (size_t i = 0; i < images.size(); ++i) {
    const PackedRect& r = packed.rects[i];
    bleed(images[i], kBleedPasses);
    // Copies all four channels unchanged. With blending on, pixels of alpha 0 would leave the
    // sheet untouched and the bled colour would be lost.
    SDL_SetSurfaceBlendMode(images[i], SDL_BLENDMODE_NONE);
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_BlitSurface(images[i], nullptr, atlas, &dst);
    extrude(atlas, r.x, r.y, r.w, r.h, kPadding);
    const auto& src = manifest.sprites[i];
    nlohmann::json entry = {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
    // An absent border key means four zeros.
    if (src.border != std::array<int, 4>{0, 0, 0, 0}) entry["border"] = src.border;
    table[src.name] = entry;
  }
  freeAll();

  // The atlas name may contain folders. For "ui/icons" the folder ui is created, and the table
  // stores just "icons.png", a name relative to the table's own folder.
  const auto base = outDir / manifest.atlas;
  std::filesystem::create_directories(base.parent_path());
  const std::string imageName = base.filename().string() + ".png";
  const auto tmpPng = base.string() + ".png.tmp";
  const int rc = IMG_SavePNG(atlas, tmpPng.c_str());
  SDL_FreeSurface(atlas);
  if (rc != 0) {
    error = "cannot write " + tmpPng + ": " + IMG_GetError();
    return false;
  }
  const nlohmann::json doc = {
      {"image", imageName}, {"width", packed.width}, {"height", packed.height}, {"sprites", table}};
  const auto tmpJson = base.string() + ".json.tmp";
  std::ofstream(tmpJson, std::ios::binary) << doc.dump(1) << "\n";
  // The renamed pair appears complete or not at all for a renderer that reads it meanwhile.
  std::filesystem::rename(tmpPng, base.string() + ".png");
  std::filesystem::rename(tmpJson, base.string() + ".json");
  return true;
}

}  // namespace qv::atlas
