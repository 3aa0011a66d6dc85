// Open SDL_ttf fonts by family, style and pixel size, resolved through the FontResolver.
// A family that fontconfig cannot find at all falls back to the default sans family; a face
// without a real bold or italic file gets SDL_ttf's synthetic style. Holds one reference on
// SDL_ttf's initialisation for its lifetime. Main thread.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/render/FontResolver.h"
#include "platform/ui/DrawItem.h"

typedef struct _TTF_Font TTF_Font;

namespace qv::render {

class FontCache {
 public:
  static constexpr int kMinPixelSize = 1;
  static constexpr int kMaxPixelSize = 600;

  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font at an em size in pixels (clamped to 1..600), or null when no font can be opened
  // (logged once per family).
  TTF_Font* get(const std::string& family, ui::FontStyle style, int pixelSize);
  // The font to draw `text` with: `family`'s when it has a glyph for every character of the
  // text, else one of the installed fonts that has them (Chinese and Japanese in a label made
  // for Arial: a CJK font), so no character shows as a box. One font for the whole text keeps
  // its letters of one design and its measure the same as its picture. Characters that no
  // installed font has are logged once each and left to `family`'s own missing-glyph box.
  TTF_Font* getFor(const std::string& family, ui::FontStyle style, int pixelSize, std::string_view text);
  // The characters of `text` that `font` has no glyph for, each once, in order of first use;
  // white space and control characters need none.
  static std::u32string missingGlyphs(TTF_Font* font, std::string_view text);

  FontResolver& resolver() { return resolver_; }

  // Width in pixels of one line drawn with `font`, with `spacing` extra pixels between
  // letters. Without spacing this is SDL_ttf's own (kerned) width; with spacing it adds the
  // glyph advances, as the text renderer places them one by one.
  static float lineWidth(TTF_Font* font, std::string_view text, float spacing);
  // Decodes the next UTF-8 code point at `i` and advances `i`; bad bytes become U+FFFD.
  static char32_t nextCodePoint(std::string_view text, size_t& i);

 private:
  struct FontDeleter {
    void operator()(TTF_Font* font) const;
  };
  using Key = std::tuple<std::string, int, int, int>;  // path, face index, size, synthetic style
  TTF_Font* open(const ResolvedFont& resolved, ui::FontStyle style, int pixelSize);

  bool ttfReady_ = false;
  FontResolver resolver_;
  std::map<Key, std::unique_ptr<TTF_Font, FontDeleter>> fonts_;
  std::set<std::string> reported_;
  std::set<char32_t> reportedMissing_;
  std::vector<ResolvedFont> fallbacks_;  // fonts getFor has fallen back to, tried first
};

}  // namespace qv::render
