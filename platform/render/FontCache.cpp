/*
 * Opens and keeps fonts, picks one that can draw a given text, and decodes and measures UTF-8
 * lines. A request is resolved to a file, then looked up or opened under its path, face index,
 * size and synthetic style. When the text has characters the resolved font lacks, earlier
 * fallbacks are tried before the resolver searches again. Returned font pointers belong to the
 * cache and stay valid until it is destroyed, so callers must not close them.
 */
#include "platform/render/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

#include "platform/log/Log.h"

namespace qv::render {

void FontCache::FontDeleter::operator()(TTF_Font* font) const {
  if (font) TTF_CloseFont(font);
}

FontCache::FontCache() {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) log::error(std::string("Font: SDL_ttf failed to start: ") + TTF_GetError());
}

FontCache::~FontCache() {
  fonts_.clear();  // every font must be closed before SDL_ttf shuts down
  if (ttfReady_) TTF_Quit();
}

TTF_Font* FontCache::get(const std::string& family, ui::FontStyle style, int pixelSize) {
  if (!ttfReady_) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const ResolvedFont* resolved = &resolver_.resolve(family, style);
  if (resolved->path.empty()) resolved = &resolver_.resolve("Liberation Sans", style);
  if (resolved->path.empty()) resolved = &resolver_.resolve("DejaVu Sans", style);
  if (resolved->path.empty()) {
    // The insert both tests and records the name, so repeated requests log nothing more. The same
    // set also holds the paths of files that failed to open.
    if (reported_.insert(family).second)
      log::error("Font: no font file for \"" + family + "\"; labels stay empty");
    return nullptr;
  }
  return open(*resolved, style, pixelSize);
}

TTF_Font* FontCache::open(const ResolvedFont& found, ui::FontStyle style, int pixelSize) {
  const ResolvedFont* resolved = &found;
  // Styles the chosen file does not carry itself are drawn synthetically by SDL_ttf.
  const bool wantBold = style == ui::FontStyle::Bold || style == ui::FontStyle::BoldItalic;
  const bool wantItalic = style == ui::FontStyle::Italic || style == ui::FontStyle::BoldItalic;
  int synthetic = TTF_STYLE_NORMAL;
  if (wantBold && !resolved->bold) synthetic |= TTF_STYLE_BOLD;
  if (wantItalic && !resolved->italic) synthetic |= TTF_STYLE_ITALIC;

  // The synthetic style is set on the font object itself, so it is part of the key. One regular
  // file asked for as Normal and as Bold therefore gives two entries, and neither changes the
  // other's style.
  Key key{resolved->path, resolved->index, pixelSize, synthetic};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();

  TTF_Font* font = TTF_OpenFontIndex(resolved->path.c_str(), pixelSize, resolved->index);
  if (!font) {
    if (reported_.insert(resolved->path).second) {
      log::error("Font: cannot open " + resolved->path + ": " + TTF_GetError());
    }
    // A failure is not stored in the map, so a later request tries the file again; only the log
    // message is held back.
    return nullptr;
  }
  TTF_SetFontStyle(font, synthetic);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  TTF_SetFontKerning(font, 1);
  fonts_.emplace(std::move(key), std::unique_ptr<TTF_Font, FontDeleter>(font));
  return font;
}

// A null font gives an empty result, the same as full coverage, so callers check for null first.
std::u32string FontCache::missingGlyphs(TTF_Font* font, std::string_view text) {
  std::u32string missing;
  if (!font) return missing;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = nextCodePoint(text, i);
    // Spaces of every width, line breaks and other controls are laid out, not drawn.
    if (cp < 0x21 || (cp >= 0x7F && cp <= 0xA0) || cp == 0x200B || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A))
      continue;
    if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) continue;
    if (missing.find(cp) == std::u32string::npos) missing.push_back(cp);
  }
  return missing;
}

TTF_Font* FontCache::getFor(const std::string& family, ui::FontStyle style, int pixelSize, std::string_view text) {
  TTF_Font* font = get(family, style, std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize));
  if (!font) return nullptr;
  const std::u32string missing = missingGlyphs(font, text);
  if (missing.empty()) return font;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  // A fallback found before usually has these too (one CJK font for every Japanese label):
  // asking fontconfig, which sorts every installed font, is left for text none of them has.
  for (const ResolvedFont& known : fallbacks_) {
    TTF_Font* candidate = open(known, style, pixelSize);
    if (candidate && missingGlyphs(candidate, text).empty()) return candidate;
  }
  const ResolvedFont& covering = resolver_.resolveCovering(missing, style);
  TTF_Font* other = covering.path.empty() ? nullptr : open(covering, style, pixelSize);
  // Only a font covering every missing character joins the list, and the duplicate check compares
  // path and face index because one collection file can hold several faces.
  if (other && covering.exact) {
    const bool known = std::any_of(fallbacks_.begin(), fallbacks_.end(), [&](const ResolvedFont& f) {
      return f.path == covering.path && f.index == covering.index;
    });
    if (!known) fallbacks_.push_back(covering);
  }
  if (!other || !covering.exact) {
    // Named once per character, so a label shown every frame does not flood the log.
    std::string names;
    for (char32_t c : other ? missingGlyphs(other, text) : missing) {
      if (!reportedMissing_.insert(c).second) continue;
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
      names += names.empty() ? hex : std::string(" ") + hex;
    }
    if (!names.empty()) log::warning("Font: no installed font has a glyph for " + names);
  }
  // The family's font is the last resort, used when no fallback was found or it could not be
  // opened.
  return other ? other : font;
}

// Needs i < s.size() on entry. Every path moves i forward by at least one byte, which is what ends
// the callers' loops.
char32_t FontCache::nextCodePoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // i + extra is the index of the sequence's last byte. With two bytes left at i = 0 and a
  // three-byte lead, 0 + 2 >= 2, so the rest of the text becomes one U+FFFD.
  if (i + static_cast<size_t>(extra) >= s.size()) {  // truncated sequence at the end
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = byte(i + static_cast<size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      // Stops on the byte that broke the sequence instead of skipping it: for E3 41, i advances by
      // one and the next call returns 'A'.
      i += static_cast<size_t>(k);
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

float FontCache::lineWidth(TTF_Font* font, std::string_view text, float spacing) {
  if (!font || text.empty()) return 0;
  if (spacing == 0) {
    int w = 0, h = 0;
    const std::string copy(text);  // SDL_ttf wants a terminated string
    if (TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
  }
  float width = 0;
  int glyphs = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = nextCodePoint(text, i);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0) {
      width += static_cast<float>(advance);
    }
    ++glyphs;
  }
  // Spacing goes between glyphs, not after the last: three advances of 10 with spacing 2 give 30 +
  // 2 * 2 = 34. Strongly negative spacing is held at zero width.
  return std::max(0.f, width + spacing * static_cast<float>(glyphs - 1));
}

}  // namespace qv::render
