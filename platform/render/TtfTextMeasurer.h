// The interface kit's text measurer backed by SDL_ttf: sizes in virtual pixels, measured with
// the font opened at the label's own size, so layout does not depend on the window's scale.
// Main thread.
#pragma once

#include "platform/render/FontCache.h"
#include "platform/ui/TextMeasurer.h"

namespace qv::render {

class TtfTextMeasurer final : public ui::TextMeasurer {
 public:
  explicit TtfTextMeasurer(FontCache& fonts) : fonts_(&fonts) {}

  // One line: the width of the text and the font's height. Falls back to the kit's estimate
  // when no font can be opened.
  Vec2 measure(const std::string& text, const std::string& font, int size, ui::FontStyle style,
               float spacingX) const override;

  // The distance between baselines of consecutive lines, in virtual pixels.
  float lineSkip(const std::string& font, int size, ui::FontStyle style) const;

 private:
  FontCache* fonts_;
  ui::EstimatedTextMeasurer estimate_;
};

}  // namespace qv::render
