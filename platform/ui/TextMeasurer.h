// Text metrics for layout (shrink-to-fit, wrapping). The renderer installs a real measurer
// backed by the font library; headless runs use the estimate below. Main thread.
#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/DrawItem.h"

namespace qv::ui {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Size in virtual pixels of `text` on one line (no wrapping).
  virtual Vec2 measure(const std::string& text, const std::string& font, int size, FontStyle style,
                       float spacingX) const = 0;
};

// An estimate good enough for headless layout: average glyph width 0.55 em, line 1.2 em.
class EstimatedTextMeasurer final : public TextMeasurer {
 public:
  Vec2 measure(const std::string& text, const std::string&, int size, FontStyle,
               float spacingX) const override {
    size_t glyphs = 0;
    for (unsigned char c : text) {
      if ((c & 0xC0) != 0x80) ++glyphs;  // count UTF-8 code points
    }
    return {static_cast<float>(glyphs) * (0.55f * static_cast<float>(size) + spacingX),
            1.2f * static_cast<float>(size)};
  }
};

}  // namespace qv::ui
