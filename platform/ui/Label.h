// A text widget: text, colour, font family, size, style, letter and line spacing, alignment and
// overflow. With ShrinkContent the size is lowered until the text fits the widget (wrapped at
// the widget's width when multi-line, between words only: a word never breaks across lines,
// the size goes down until the longest word fits), and the label hands the renderer the lines
// it laid out, so drawing at another scale cannot break a word either; ResizeFreely and
// ResizeHeight size the widget to the text instead. Lines break where the Unicode rules allow
// (LineBreaks). The text is measured at the screen pixels it is drawn at (its size times the
// object's world scale times the root's screen scale), is drawn scaled with its object, never
// under the root's smallest text size, and not above a size cap when one is set.
// Text is measured with the interface root's text measurer (the renderer's fonts,
// or an estimate headless). Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Widget.h"

namespace qv::ui {

class Label : public Widget {
 public:
  enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };

  Label() = default;
  explicit Label(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  const std::string& font() const { return font_; }
  void setFont(const std::string& family);
  int fontSize() const { return fontSize_; }
  void setFontSize(int size);
  FontStyle fontStyle() const { return style_; }
  void setFontStyle(FontStyle s);
  float spacingX() const { return spacingX_; }
  void setSpacingX(float px);
  float spacingY() const { return spacingY_; }
  void setSpacingY(float px);
  Overflow overflow() const { return overflow_; }
  void setOverflow(Overflow o);
  TextAlign alignment() const { return align_; }
  void setAlignment(TextAlign a) {
    align_ = a;
    markInterfaceChanged();
  }
  bool multiLine() const { return multiLine_; }
  void setMultiLine(bool m);

  // An upper bound for the size the text is fitted at (0: none): labels of one role share the
  // size the tightest of them fits at, so one long word does not leave it smaller than the
  // rest (see scenes' text roles).
  int sizeCap() const { return sizeCap_; }
  void setSizeCap(int cap);
  // The size this label's text would be fitted at without a cap.
  int uncappedSize() const;

  // The size the text is drawn at after fitting, and the size of the printed block.
  int effectiveFontSize() const;
  Vec2 printedSize() const;
  // The lines as they are laid out at the effective size.
  std::vector<std::string> lines() const;

  void emit(std::vector<DrawItem>& out) const override;

 protected:
  void onResize() override {
    dirty_ = true;
    uncappedDirty_ = true;
  }
  void layoutContent() override;

 private:
  // Lines and block size of the text at `size`, wrapped at `wrapWidth` (0 = no wrapping),
  // measured with the font at the screen pixels it is drawn at (`pixels` per local pixel).
  Vec2 measure(int size, float wrapWidth, float pixels, std::vector<std::string>* lines) const;
  // Screen pixels per local pixel of this label: its world scale times the root's screen scale.
  float pixelScale() const;
  // The text's place in the label's size, shared by the draw item.
  float worldFontScale() const;
  void fit() const;
  // The largest size from `setSize` down to `floorSize` whose text fits the widget.
  int shrunkSize(int setSize, int floorSize, float pixels) const;
  int floorSize(float pixels) const;
  // The width the text may take, in the pixels of its size.
  float wrapWidth() const;

  std::string text_;
  std::string font_ = "Arial";
  int fontSize_ = 32;
  FontStyle style_ = FontStyle::Normal;
  float spacingX_ = 0, spacingY_ = 0;
  Overflow overflow_ = Overflow::ShrinkContent;
  TextAlign align_ = TextAlign::Center;
  bool multiLine_ = true;
  int sizeCap_ = 0;

  mutable bool dirty_ = true;
  mutable int measuredWith_ = -1;  // the root's measurer version of the cached fit
  mutable float measuredAt_ = 0;   // the pixel scale of the cached fit
  mutable int effectiveSize_ = 32;
  mutable Vec2 printed_;
  mutable std::vector<std::string> lines_;  // as laid out at the effective size

  // What the last uncappedSize() was worked out from, and its answer.
  struct UncappedKey {
    const void* measurer = nullptr;  // the root, or the measurer service without one
    int measurerVersion = -1;
    float pixels = 0;
    int floor = 0;
    float wrapWidth = 0, height = 0;
    bool operator==(const UncappedKey&) const = default;
  };
  mutable bool uncappedDirty_ = true;
  mutable UncappedKey uncappedKey_;
  mutable int uncappedSize_ = 0;
};

}  // namespace qv::ui
