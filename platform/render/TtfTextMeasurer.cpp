#include "platform/render/TtfTextMeasurer.h"

#include <SDL_ttf.h>

namespace qv::render {

Vec2 TtfTextMeasurer::measure(const std::string& text, const std::string& font, int size, ui::FontStyle style,
                              float spacingX) const {
  // Measured with the font the text is drawn with, which may be a fallback with its glyphs.
  TTF_Font* ttf = fonts_->getFor(font, style, size, text);
  if (!ttf) return estimate_.measure(text, font, size, style, spacingX);
  return {FontCache::lineWidth(ttf, text, spacingX), static_cast<float>(TTF_FontHeight(ttf))};
}

float TtfTextMeasurer::lineSkip(const std::string& font, int size, ui::FontStyle style) const {
  TTF_Font* ttf = fonts_->get(font, style, size);
  // Without a font the skip is estimated from the size: 20 gives 24.
  if (!ttf) return 1.2f * static_cast<float>(size);
  return static_cast<float>(TTF_FontLineSkip(ttf));
}

}  // namespace qv::render
